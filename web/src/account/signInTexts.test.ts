import { describe, expect, it } from "vitest";
import type { SiteError } from "../site/errors";
import { githubBanner, localMessages, refusal, submitLabel, type CardMode, type CardStep } from "./signInTexts";

const filled = { name: "Ada", email: "ada@example.com", password: "a long and private passphrase", link: "https://quvskills.com/hesap#x" };

describe("the sign-in card's local checks", () => {
  it.each<[CardStep, CardMode, string[]]>([
    ["form", "signin", ["email", "password"]],
    ["form", "register", ["name", "email", "password"]],
    ["forgot", "signin", ["email"]],
    ["reset", "signin", ["token", "password"]],
    ["verify", "signin", ["token"]],
  ])("%s (%s) checks %j, and passes filled fields", (step, mode, fields) => {
    const empty = localMessages(step, mode, { name: "", email: "", password: "", link: "" });
    expect(Object.keys(empty)).toEqual(fields);
    expect(Object.values(empty).every((text) => typeof text === "string")).toBe(true);
    expect(Object.values(localMessages(step, mode, filled)).every((text) => text === null)).toBe(true);
  });

  it("holds only a new password to the rules", () => {
    const short = { ...filled, password: "short" };
    expect(localMessages("form", "signin", short).password).toBeNull();
    expect(localMessages("form", "register", short).password).toBe("Use at least 15 characters.");
    expect(localMessages("reset", "signin", { ...filled, password: "ada@example.com" }).password).toBe("Do not use your email address as the password.");
  });
});

describe("a refused attempt", () => {
  it.each<[string, SiteError, ReturnType<typeof refusal>]>([
    ["a field the site named", { kind: "conflict", field: "email", message: "taken" }, { field: "email", text: expect.any(String) }],
    ["a wrong password", { kind: "wrongCredentials" }, { field: "password", text: expect.any(String), select: true }],
    ["a field the card does not have", { kind: "validation", field: "locale" }, { banner: expect.any(String) }],
    ["a rate limit in seconds", { kind: "rateLimited", retryAfter: 89.2 }, { banner: expect.stringContaining("about 2 min"), blockSeconds: 90 }],
    ["a rate limit without its time", { kind: "rateLimited" }, { banner: expect.stringContaining("about 1 min"), blockSeconds: 60 }],
    ["no connection", { kind: "timeout" }, { banner: expect.stringContaining("No connection to quvskills.com") }],
  ])("shows %s", (_, error, shown) => {
    expect(refusal(error)).toEqual(shown);
  });

  it("treats a missing error as the server's", () => {
    expect(refusal(null)).toEqual(refusal({ kind: "server" }));
  });
});

describe("the card's labels", () => {
  it.each([
    [null, false, "Sign in"],
    [null, true, "Signing in"],
    [65, false, "Try again in 1:05"],
    [9, true, "Try again in 0:09"],
  ])("remaining %s, busy %s: %s", (remaining, busy, label) => {
    expect(submitLabel("form", "signin", busy, remaining)).toBe(label);
  });

  it.each([
    [{ status: "cancelled" as const }, "info", "GitHub sign-in was cancelled."],
    [{ status: "failed" as const, code: "hesap-var" }, "error", "An account with this email already exists. Sign in with email and password."],
    [{ status: "failed" as const }, "error", "GitHub sign-in did not finish. Try again."],
    [{ status: "completed" as const, signedIn: false }, "error", "GitHub sign-in finished, but quvskills.com did not confirm the session. Try again."],
  ])("GitHub %j", (outcome, tone, text) => {
    expect(githubBanner(outcome)).toEqual({ tone, text });
  });
});
