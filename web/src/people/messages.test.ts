import { describe, expect, it } from "vitest";
import linkTable from "../../../tests/fixtures/people/first-message-links.json";
import { canUndo, mergeMessages, messageErrorText, previewText, type LocalMessage, type ShownMessage } from "./messages";
import { hasLink } from "./textLinks";

// The host checks the same table, so both refuse the same first messages.
describe("the link test of first messages", () => {
  it.each(linkTable.links)("%j holds a link", (text) => {
    expect(hasLink(text)).toBe(true);
  });
  it.each(linkTable.plain)("%j holds no link", (text) => {
    expect(hasLink(text)).toBe(false);
  });
});

const site = (id: number, mine = false, at = "2026-01-01T10:00:00Z") => ({ id, mine, text: `m${id}`, at });
const local = (id: string): LocalMessage => ({ id, mine: true, text: id, at: "2026-01-01T10:00:00Z", pending: true, failed: null });

describe("message order", () => {
  it("puts site messages by id, each once, before local ones, and keeps taken-back ids out", () => {
    const current: ShownMessage[] = [site(3), local("t1"), site(1), local("t2")];
    const merged = mergeMessages(current, [site(2), site(3), site(5)], new Set([5]));
    expect(merged.map((message) => message.id)).toEqual([1, 2, 3, "t1", "t2"]);
  });
});

describe("undo window", () => {
  const at = Date.parse("2026-01-01T10:00:00Z");
  it.each([
    [site(1, true), at + 119_999, true],
    [site(1, true), at + 120_000, false],
    [site(1, false), at + 1_000, false],
    [local("t1"), at + 1_000, false],
    [{ ...site(1, true), at: "garbage" }, at, false],
  ])("%o at %i: %s", (message, now, allowed) => {
    expect(canUndo(message, now)).toBe(allowed);
  });
});

describe("previews and failure texts", () => {
  it("cuts a preview after 120 characters", () => {
    expect(previewText("a".repeat(121))).toBe(`${"a".repeat(120)}…`);
    expect(previewText("a".repeat(120))).toBe("a".repeat(120));
  });

  it.each([
    [{ kind: "rateLimited" as const, code: "mesaj-kapali" }, "You are writing very fast. Wait a little and try again."],
    [{ kind: "notFound" as const }, "This conversation was not found."],
    [{ kind: "forbidden" as const, code: "mesaj-kapali" }, "This person is not taking messages right now."],
    [{ kind: "validation" as const, code: "icerik" }, "The message could not be sent: empty, too long or not allowed."],
    [{ kind: "validation" as const, code: "link", field: "text" }, "A first message to someone you are not connected with cannot contain links."],
    [{ kind: "forbidden" as const, code: "istek-bekliyor" }, "Your request has not been accepted yet. You can keep writing once it is."],
  ])("%o", (error, text) => {
    expect(messageErrorText(error)).toBe(text);
  });
});
