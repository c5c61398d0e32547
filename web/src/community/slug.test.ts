import { describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { checkCreate, createCheckText, slugFromName } from "./slug";

describe("slugFromName", () => {
  it.each([
    ["Çalışma Grubu!!", "calisma-grubu"],
    ["  İstanbul Geliştiricileri  ", "istanbul-gelistiricileri"],
    ["Şöyle Böyle âîû", "soyle-boyle-aiu"],
    ["Café Ñandú", "cafe-nandu"],
    ["--Rust & Go--", "rust-go"],
    ["!!!", ""],
    ["ﬁne ①", "fine-1"],
    ["a".repeat(31) + " bc", "a".repeat(31)],
  ])("%j gives %j", (name, slug) => {
    expect(slugFromName(name)).toBe(slug);
  });
});

describe("checkCreate", () => {
  const form = { name: "Rust   people", slug: "rust-people", about: "", category: "", visibility: "acik" };
  it.each<[string, Partial<typeof form>, Record<string, string | undefined>]>([
    ["a good form", {}, { name: undefined, slug: undefined, about: undefined, visibility: undefined }],
    ["blank name and address", { name: "   ", slug: "" }, { name: "required", slug: "required" }],
    ["a name of two letters", { name: " ab " }, { name: "too-short" }],
    ["whitespace runs count as one space", { name: "a      b" }, { name: undefined }],
    ["60 characters after collapsing", { name: `${"x".repeat(29)}    ${"y".repeat(30)}` }, { name: undefined }],
    ["a name of 61 characters", { name: "x".repeat(61) }, { name: "too-long" }],
    ["double hyphens", { slug: "rust--people" }, { slug: "gecersiz" }],
    ["upper case", { slug: "Rust" }, { slug: "gecersiz" }],
    ["two characters", { slug: "ab" }, { slug: "gecersiz" }],
    ["a trailing hyphen", { slug: "rust-" }, { slug: "gecersiz" }],
    ["501 characters of text", { about: "y".repeat(501) }, { about: "too-long" }],
    ["an unknown visibility", { visibility: "herkes" }, { visibility: "gecersiz" }],
  ])("%s", (_, change, expected) => {
    expect(checkCreate({ ...form, ...change })).toMatchObject(expected);
  });

  it("words the checks in both languages", () => {
    expect(createCheckText("name", "too-short")).toBe("At least 3 characters.");
    expect(createCheckText("slug", "gecersiz")).toBe("3–32 lower-case letters, digits and single hyphens.");
    LanguageStore.setLanguage("tr");
    try {
      expect(createCheckText("about", "too-long")).toBe("En fazla 500 karakter.");
    } finally {
      LanguageStore.setLanguage("en");
    }
  });
});
