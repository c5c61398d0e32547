import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { cleanText, utf16Length } from "../lib/cleanText";
import cardTable from "../../../tests/fixtures/support/card-numbers.json";
import { holdsCardNumber } from "./cardNumber";
import { checkReply, checkRequest, type RequestDraft } from "./checks";
import { parseSupportLink } from "../navigation/supportLink";
import { bodyText, supportErrorText, waitText } from "./texts";

afterEach(() => LanguageStore.setLanguage("en"));

// The host checks the same table, so both refuse the same texts.
describe("card number test", () => {
  it.each(cardTable.cards)("%j holds a card number", (text) => {
    expect(holdsCardNumber(text)).toBe(true);
  });
  it.each(cardTable.notCards)("%j holds no card number", (text) => {
    expect(holdsCardNumber(text)).toBe(false);
  });
  // A link nested in links many times over carries its blanks as long chains of "%25".
  it("reads blanks encoded many times over", () => {
    const blank = `%${"25".repeat(50_000)}20`;
    expect(holdsCardNumber(["4111", "1111", "1111", "1111"].join(blank))).toBe(true);
    expect(holdsCardNumber(["4111", "1111", "1111", "1112"].join(blank))).toBe(false);
  });
  // Digits of scripts newer than the shared table's Unicode version are digits on neither side.
  it.each(cardTable.unknownDigits)("%j holds no digits the shared table knows", (text) => {
    expect(holdsCardNumber(text)).toBe(false);
  });
});

describe("cleaning", () => {
  it.each([
    ["ab\u200B", "ab", 2],
    ["  a\u00ADb\uFEFF  ", "ab", 2],
    ["line\none\ttab\r", "line\none\ttab", 12],
    ["\u202Eevil\u202C", "evil", 4],
    ["\u3164\uFFA0", "", 0],
    ["çağ 😀", "çağ 😀", 6],
  ])("%j cleans to %j of %i UTF-16 units", (text, cleaned, length) => {
    expect(cleanText(text)).toBe(cleaned);
    expect(utf16Length(cleanText(text))).toBe(length);
  });
});

const draft = (overrides: Partial<RequestDraft>): RequestDraft => ({
  kind: "sorun",
  subject: "Install fails",
  message: "The install stops at 50 percent.",
  transactionId: "",
  shareable: false,
  ...overrides,
});

describe("checking a new request", () => {
  it.each<[string, Partial<RequestDraft>, Record<string, string>]>([
    ["no kind", { kind: "" }, { kind: "kind" }],
    ["two letters and a zero-width space", { subject: "ab\u200B" }, { subject: "too-short" }],
    ["an empty subject", { subject: " \u200B " }, { subject: "required" }],
    ["a long subject", { subject: "x".repeat(121) }, { subject: "too-long" }],
    ["a subject of 61 emoji, 122 UTF-16 units as the host counts", { subject: "😀".repeat(61) }, { subject: "too-long" }],
    ["a subject of 60 emoji", { subject: "😀".repeat(60) }, {}],
    ["a short message", { message: "help me" }, { message: "too-short" }],
    ["a card in the message", { message: "Charged twice on 4111 1111 1111 1111" }, { message: "card" }],
    ["a card in the subject", { subject: "4111-1111-1111-1111" }, { subject: "card" }],
    ["an id with a dot on hesap", { kind: "hesap", transactionId: "pay.123" }, { transactionId: "format" }],
    ["a card as the id on hesap", { kind: "hesap", transactionId: "4111111111111111" }, { transactionId: "card" }],
    ["a card in an id longer than any id", { kind: "hesap", transactionId: `order ${"7".repeat(50)} 4111 1111 1111 1111` }, { transactionId: "format" }],
    ["a card in an id of 64 bytes", { kind: "hesap", transactionId: `order ${"7".repeat(38)} 4111 1111 1111 1111` }, { transactionId: "card" }],
    ["an id with a dot on sorun", { transactionId: "pay.123" }, {}],
  ])("%s", (_, overrides, problems) => {
    expect(checkRequest(draft(overrides)).problems).toEqual(problems);
  });

  it("sends cleaned texts, the trimmed id, and shareable only for a suggestion", () => {
    expect(checkRequest(draft({ kind: "hesap", subject: " Refund\u200B ", transactionId: " pay_1 ", shareable: true })).ticket).toEqual({
      kind: "hesap",
      subject: "Refund",
      body: "The install stops at 50 percent.",
      transactionId: "pay_1",
      shareable: false,
    });
    expect(checkRequest(draft({ kind: "oneri", shareable: true })).ticket?.shareable).toBe(true);
    expect(checkRequest(draft({ transactionId: "pay_1" })).ticket?.transactionId).toBeNull();
  });

  it.each([
    ["", "required"],
    ["\u200B", "required"],
    ["x".repeat(4001), "too-long"],
    ["😀".repeat(2001), "too-long"],
    ["4111 1111 1111 1111", "card"],
    ["ok", null],
  ])("a reply %j has problem %s", (text, problem) => {
    expect(checkReply(text).problem).toBe(problem);
  });
});

describe("{wait} and the error table", () => {
  it.each([
    [7200, "about 2 h", "yaklaşık 2 sa"],
    [5400, "about 2 h", "yaklaşık 2 sa"],
    [5399, "90 min", "90 dk"],
    [100, "2 min", "2 dk"],
  ])("%i s waits %j", (seconds, english, turkish) => {
    expect(waitText(seconds)).toBe(english);
    LanguageStore.setLanguage("tr");
    expect(waitText(seconds)).toBe(turkish);
  });

  it.each<[string, Parameters<typeof supportErrorText>[0], Parameters<typeof supportErrorText>[1], string]>([
    ["card", { kind: "validation", code: "kart" }, "create", "This looks like a card number."],
    ["open limit", { kind: "conflict", code: "acik-sinir" }, "create", "You already have 5 open requests."],
    ["sharing", { kind: "conflict", code: "durum" }, "share", "This suggestion can no longer be made public."],
    ["create limit", { kind: "rateLimited", retryAfter: 7200 }, "create", "You can open 5 requests a day. Try again in about 2 h."],
    ["message limit", { kind: "rateLimited", retryAfter: 100 }, "reply", "You can send 30 messages a day. Try again in 2 min."],
    ["unverified", { kind: "emailUnverified" }, "reply", "Verify your email to contact support."],
    ["signed out", { kind: "unauthenticated" }, "close", "Sign in to contact support."],
    ["missing thread", { kind: "notFound" }, "thread", "This request was not found."],
    ["missing desk", { kind: "notFound" }, "desk", "Support is not available on"],
    ["404 server", { kind: "server", status: 404 }, "create", "Support is not available on"],
    ["preview", { kind: "desktopOnly" }, "desk", "Support is not available on"],
    ["other validation", { kind: "validation", code: "x" }, "create", "Check what you wrote and try again."],
    ["offline", { kind: "offline" }, "create", "No connection to"],
  ])("%s", (_, error, context, start) => {
    expect(supportErrorText(error, context).startsWith(start)).toBe(true);
  });

  it("turns a create rate limit into Turkish with hours", () => {
    LanguageStore.setLanguage("tr");
    expect(supportErrorText({ kind: "rateLimited", retryAfter: 7200 }, "create")).toBe("Günde 5 kayıt açabilirsin. yaklaşık 2 sa sonra tekrar dene.");
  });
});

describe("message bodies", () => {
  it.each([
    [" [gizlendi] ", "Hidden by the QUV team, for example because it contained a password."],
    ["İşlem kimliği: pay_123", "Transaction id: pay_123"],
    ["İşlem kimliği: pay.123", "İşlem kimliği: pay.123"],
    ["hello", "hello"],
  ])("%j shows %j", (body, shown) => {
    expect(bodyText(body)).toBe(shown);
  });
});

describe("support links", () => {
  const id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  it.each([
    [`https://quvskills.com/c/ada?kayit=${id}`, { ticket: id }],
    [`/c/ada/?kayit=%20${id.toUpperCase()}%20`, { ticket: id }],
    ["https://www.quvskills.com/c/ada#destek", { ticket: null }],
    ["https://quvskills.com/c/ada#destek/x", { ticket: null }],
    ["https://quvskills.com/c/ada?kayit=#destek", { ticket: null }],
    ["https://quvskills.com/c/ada?kayit=12#destek", null],
    ["https://quvskills.com/c/ada?kayit=12", null],
    ["http://quvskills.com/c/ada#destek", null],
    ["https://example.com/c/ada#destek", null],
    ["https://quvskills.com/c/ada/more#destek", null],
    ["https://quvskills.com/k/ada#destek", null],
  ])("%s", (address, expected) => {
    expect(parseSupportLink(address)).toEqual(expected);
  });
});
