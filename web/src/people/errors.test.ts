import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import type { SiteError } from "../site/errors";
import { peopleErrorText } from "./errors";

afterEach(() => LanguageStore.setLanguage("en"));

describe("people failure texts", () => {
  it.each<[SiteError, string, string]>([
    [{ kind: "rateLimited", retryAfter: 86_401 }, "handle", "You can change your handle once every 30 days. Try again in 2 days."],
    [{ kind: "rateLimited", retryAfter: 10 }, "handle", "You can change your handle once every 30 days. Try again in 1 days."],
    [{ kind: "rateLimited" }, "picture", "You reached today’s upload limit. Try again tomorrow."],
    [{ kind: "rateLimited", code: "cok-bekleyen" }, "connect", "You have 50 requests waiting. Withdraw some first."],
    [{ kind: "rateLimited" }, "list", "Too many changes in a short time. Wait a little and try again."],
    [{ kind: "notFound", code: "kapali" }, "profile", "This profile is not available."],
    [{ kind: "notFound" }, "list", "People are not available on quvskills.com right now."],
    [{ kind: "conflict", code: "kapali" }, "connect", "This person does not take connection requests."],
    [{ kind: "conflict", code: "icerik" }, "handle", "This handle is not allowed."],
    [{ kind: "validation", code: "icerik" }, "profile", "This text contains words that are not allowed."],
    [{ kind: "validation", code: "gecersiz" }, "handle", "Use 3–20 lower-case letters, digits and single underscores."],
    [{ kind: "tooLarge" }, "picture", "This picture is too large. Try a smaller one."],
    [{ kind: "validation", code: "too-long" }, "profile", "Check the length of what you entered."],
    [{ kind: "offline" }, "list", "No connection to quvskills.com."],
  ])("%j in %s", (error, context, text) => {
    expect(peopleErrorText(error, context)).toBe(text);
  });

  it("speaks Turkish and takes the screen's own fallback", () => {
    LanguageStore.setLanguage("tr");
    expect(peopleErrorText({ kind: "conflict", code: "alinmis" }, "handle")).toBe("Bu ad alınmış, başka birini dene.");
    expect(peopleErrorText({ kind: "server" }, "list", "Yedek")).toBe("Yedek");
  });
});
