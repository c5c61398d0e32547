import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { checkText, fieldMessage } from "./limits";

afterEach(() => LanguageStore.setLanguage("en"));

describe("title limits", () => {
  it.each([
    ["   ", "required", "This field is required.", "Bu alan gerekli."],
    [" abcde ", "too-short", "Write at least 6 characters.", "En az 6 karakter yaz."],
    ["abcdef", undefined, null, null],
    ["a".repeat(120), undefined, null, null],
    ["a".repeat(121), "too-long", "Keep it under 121 characters.", "En fazla 120 karakter olabilir."],
  ])("%j", (title, result, english, turkish) => {
    const checked = checkText(title, "title");
    expect(checked).toBe(result);
    if (!checked) return;
    expect(fieldMessage(checked, "title")).toBe(english);
    LanguageStore.setLanguage("tr");
    expect(fieldMessage(checked, "title")).toBe(turkish);
  });
});
