import { describe, expect, it } from "vitest";
import { clockText, deletable, dividerIndex, mergeMessages, startsGroup, type ChatMessage } from "./chatMessages";
import { insertMention, mentionCandidates, mentionQuery, mentions, splitMentions, suggestMentions } from "./mentions";

const message = (id: number | string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  text: String(id),
  at: "2026-03-01T10:00:00Z",
  mine: false,
  sender: { id: "u2", name: "Bo", handle: "bo" },
  ...extra,
});

describe("mergeMessages", () => {
  it.each<[string, ChatMessage[], ChatMessage[], number[], (number | string)[]]>([
    ["sorts by id and keeps local ones last", [message("t1"), message(5)], [message(3), message(4)], [], [3, 4, 5, "t1"]],
    ["lets the batch replace a message", [message(1, { text: "old" })], [message(1, { text: "new" })], [], [1]],
    ["drops the ids deleted in this view", [message(1)], [message(2), message(3)], [2], [1, 3]],
  ])("%s", (_, list, batch, removed, ids) => {
    const merged = mergeMessages(list, batch, new Set(removed));
    expect(merged.map((entry) => entry.id)).toEqual(ids);
    if (ids.length === 1) expect(merged[0].text).toBe("new");
  });
});

describe("display rules", () => {
  it.each<[string, ChatMessage[], number, number]>([
    ["before the first unread message of someone else", [message(1), message(2, { mine: true }), message(3), message(4)], 2, 2],
    ["none without a read mark", [message(1), message(2)], 0, -1],
    ["none when every message is unread", [message(5), message(6)], 4, -1],
    ["none when everything is read", [message(1), message(2)], 2, -1],
  ])("divider %s", (_, list, lastRead, index) => {
    expect(dividerIndex(list, lastRead)).toBe(index);
  });

  it.each<[string, ChatMessage | undefined, ChatMessage, boolean]>([
    ["the first message", undefined, message(1), true],
    ["the same sender soon after", message(1), message(2, { at: "2026-03-01T10:04:59Z" }), false],
    ["another sender", message(1), message(2, { sender: { id: "u3", name: "Cy" } }), true],
    ["the viewer after someone else", message(1), message(2, { mine: true }), true],
    ["more than five minutes later", message(1), message(2, { at: "2026-03-01T10:05:01Z" }), true],
    ["the next day", message(1, { at: "2026-03-01T10:00:00" }), message(2, { at: "2026-03-02T10:00:00" }), true],
  ])("a header for %s: %s", (_, previous, current, header) => {
    expect(startsGroup(previous, current)).toBe(header);
  });

  it.each([
    [119_999, true],
    [120_000, false],
  ])("an own message %i ms old may be deleted: %s", (age, allowed) => {
    const now = Date.parse("2026-03-01T10:00:00Z") + age;
    expect(deletable(message(1, { mine: true }), now)).toBe(allowed);
    expect(deletable(message("t1", { mine: true }), now)).toBe(false);
    expect(deletable(message(1), now)).toBe(false);
  });

  it.each([
    [30, "0:30"],
    [5, "0:05"],
    [90, "1:30"],
    [0.2, "0:01"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(clockText(seconds)).toBe(text);
  });
});

describe("mentions", () => {
  it.each<[string, number | undefined, { query: string; start: number } | undefined]>([
    ["@", undefined, { query: "", start: 0 }],
    ["hi @Ad", undefined, { query: "ad", start: 3 }],
    ["mail@ad", undefined, undefined],
    ["hi @ad there", 6, { query: "ad", start: 3 }],
    ["hi @ad there", undefined, undefined],
    [`@${"a".repeat(21)}`, undefined, undefined],
  ])("the query of %j at %s", (text, caret, query) => {
    expect(mentionQuery(text, caret ?? text.length)).toEqual(query);
  });

  const candidates = mentionCandidates(
    { handle: "owner", name: "Ola Nordmann" },
    [message(1, { sender: { handle: "Bo", name: "Bo Bear" } }), message(2, { sender: null }), message(3, { sender: { name: "No Handle" } })],
    [{ handle: "bo", name: "Other Bo" }, { handle: "ilknur", name: "İlknur Işık" }, ...["a1", "a2", "a3", "a4", "a5", "a6"].map((handle) => ({ handle, name: "Ann" }))],
  );

  it("collects the owner, the senders and the members with a handle, each once", () => {
    expect(candidates.map((candidate) => candidate.handle)).toEqual(["owner", "Bo", "ilknur", "a1", "a2", "a3", "a4", "a5", "a6"]);
  });

  it.each<[string, string | undefined, string, string[]]>([
    ["b", undefined, "en-US", ["Bo"]],
    ["bear", undefined, "en-US", ["Bo"]],
    ["nord", undefined, "en-US", ["owner"]],
    ["ı", undefined, "tr-TR", ["ilknur"]],
    ["a", undefined, "en-US", ["a1", "a2", "a3", "a4", "a5", "a6"]],
    ["o", "owner", "en-US", []],
    ["", "bo", "en-US", ["owner", "ilknur", "a1", "a2", "a3", "a4"]],
  ])("suggests for %j (viewer %s)", (query, own, locale, handles) => {
    expect(suggestMentions(candidates, query, own, locale).map((candidate) => candidate.handle)).toEqual(handles);
  });

  it("inserts the handle and a space at the caret", () => {
    const text = "hi @b and more";
    expect(insertMention(text, 5, { query: "b", start: 3 }, "bo")).toEqual({ text: "hi @bo  and more", caret: 7 });
  });

  it.each<[string, unknown[]]>([
    ["hey @ada_1, look", [{ text: "hey " }, { handle: "ada_1" }, { text: ", look" }]],
    ["@ada", [{ handle: "ada" }]],
    ["mail me@ada.dev or see /@ada", [{ text: "mail me@ada.dev or see /@ada" }]],
    ["@ab is too short", [{ text: "@ab is too short" }]],
  ])("splits %j", (text, parts) => {
    expect(splitMentions(text)).toEqual(parts);
  });

  it("marks a message that mentions the viewer, whatever the case", () => {
    expect(mentions("thanks @Ada!", "ada")).toBe(true);
    expect(mentions("thanks @adam", "ada")).toBe(false);
    expect(mentions("thanks @ada", undefined)).toBe(false);
  });
});
