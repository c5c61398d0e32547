import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ChatMessage } from "./chatMessages";
import { ChatRoom, type ChatAnswer, type ChatApi } from "./chatRoom";

function fakeDocument() {
  const target = new EventTarget();
  const doc = {
    visibilityState: "visible" as DocumentVisibilityState,
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
    show(state: DocumentVisibilityState) {
      doc.visibilityState = state;
      target.dispatchEvent(new Event("visibilitychange"));
    },
  };
  return doc;
}

const bo = { id: "u2", name: "Bo", handle: "bo" };
const at = (offset = 0) => new Date(Date.now() + offset).toISOString();
const theirs = (id: number, text = `m${id}`): ChatMessage => ({ id, text, at: at(), mine: false, sender: bo });
const mine = (id: number, offset = 0): ChatMessage => ({ id, text: `mine ${id}`, at: at(offset), mine: true, sender: { id: "u1", name: "Ada", handle: "ada" } });

type Loader = (after: number | null, before: number | null) => Promise<ChatAnswer> | ChatAnswer;

function room(options: { load: Loader; send?: ChatApi["send"]; remove?: ChatApi["remove"]; slow?: number; near?: boolean }) {
  const doc = fakeDocument();
  const api = {
    load: vi.fn(async (after: number | null, before: number | null) => options.load(after, before)),
    send: vi.fn(options.send ?? (async (text: string) => ({ ...mine(100), text }))),
    read: vi.fn(async () => null),
    remove: vi.fn(options.remove ?? (async () => null)),
  };
  const near = { value: options.near ?? true };
  const chat = new ChatRoom({ api, nearBottom: () => near.value, document: doc }, options.slow ?? 0);
  return { chat, api, doc, near };
}

const ids = (chat: ChatRoom) => chat.state.messages.map((message) => message.id);
const polls = (api: { load: ReturnType<typeof vi.fn> }) => api.load.mock.calls.filter(([after]) => after !== null).length;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("ChatRoom load and polling", () => {
  it("loads, reports the newest message read and aims at the divider", async () => {
    const { chat, api } = room({ load: () => ({ items: [theirs(3), theirs(1), theirs(2)], more: true, lastRead: 2, slow: 0 }) });
    await chat.open();
    expect(ids(chat)).toEqual([1, 2, 3]);
    expect(chat.state).toMatchObject({ status: "ready", more: true, lastRead: 2, intent: "divider" });
    expect(api.read.mock.calls).toEqual([[3]]);
    chat.leave();
  });

  it("polls after the newest id every 8 s, every 30 s after two quiet minutes, and never while hidden", async () => {
    const { chat, api, doc } = room({ load: (after) => ({ items: after === null ? [theirs(5)] : [], lastRead: 5 }) });
    await chat.open();
    await vi.advanceTimersByTimeAsync(7_999);
    expect(polls(api)).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(api.load).toHaveBeenLastCalledWith(5, null);
    await vi.advanceTimersByTimeAsync(120_000 - 8_000);
    const quiet = polls(api);
    await vi.advanceTimersByTimeAsync(90_000);
    expect(polls(api) - quiet).toBeLessThanOrEqual(4);
    expect(polls(api) - quiet).toBeGreaterThanOrEqual(2);
    doc.show("hidden");
    const hidden = polls(api);
    await vi.advanceTimersByTimeAsync(300_000);
    expect(polls(api)).toBe(hidden);
    doc.show("visible");
    await vi.advanceTimersByTimeAsync(0);
    expect(polls(api)).toBe(hidden + 1);
    chat.leave();
  });

  it("merges a newer message, announces it and marks it below when the reader is scrolled up", async () => {
    let next: ChatMessage[] = [];
    const { chat, api, near } = room({ load: (after) => ({ items: after === null ? [theirs(1)] : next }) });
    await chat.open();
    near.value = false;
    next = [theirs(2, "hi")];
    await vi.advanceTimersByTimeAsync(8_000);
    expect(ids(chat)).toEqual([1, 2]);
    expect(chat.state).toMatchObject({ newBelow: true, announcement: "New message from Bo.", intent: "divider" });
    expect(api.read).toHaveBeenLastCalledWith(2);
    near.value = true;
    next = [{ ...theirs(3), sender: null }];
    await vi.advanceTimersByTimeAsync(8_000);
    expect(chat.state).toMatchObject({ announcement: "New message.", intent: "end" });
    chat.leave();
  });

  it.each([
    ["a server error keeps polling", { kind: "server" }, true, "ready"],
    ["forbidden stops it and locks the chat", { kind: "forbidden", code: "uye-degil" }, false, "error"],
    ["a lost session stops it", { kind: "unauthenticated" }, false, "error"],
  ])("%s", async (_, failure, still, status) => {
    const { chat, api } = room({
      load: (after) => {
        if (after !== null) throw failure;
        return { items: [theirs(1)] };
      },
    });
    await chat.open();
    await vi.advanceTimersByTimeAsync(8_000);
    expect(chat.polling).toBe(still);
    expect(chat.state.status).toBe(status);
    const before = polls(api);
    await vi.advanceTimersByTimeAsync(8_000);
    expect(polls(api)).toBe(still ? before + 1 : before);
    chat.leave();
  });

  it("drops the answers of a load it has left", async () => {
    let answer: (value: ChatAnswer) => void = () => {};
    const { chat } = room({ load: () => new Promise((resolve) => (answer = resolve)) });
    const loading = chat.open();
    chat.leave();
    answer({ items: [theirs(1)] });
    await loading;
    expect(chat.state.status).toBe("loading");
    expect(ids(chat)).toEqual([]);
  });

  it("loads older messages before the lowest id and keeps the distance from the bottom", async () => {
    const { chat, api } = room({ load: (_, before) => (before === null ? { items: [theirs(10), theirs(11)], more: true } : { items: [theirs(8), theirs(9)], more: false }) });
    await chat.open();
    await chat.loadOlder(240);
    expect(api.load).toHaveBeenLastCalledWith(null, 10);
    expect(ids(chat)).toEqual([8, 9, 10, 11]);
    expect(chat.state).toMatchObject({ more: false, intent: { distance: 240 } });
    chat.leave();
  });
});

describe("ChatRoom sending", () => {
  it("sends at once, swaps in the stored message and starts the slow-mode countdown", async () => {
    const { chat, api } = room({ load: () => ({ items: [], slow: 30 }) });
    await chat.open();
    expect(chat.send("  hello  ")).toBe(true);
    expect(chat.state.messages).toMatchObject([{ id: "t1", text: "hello", pending: true, mine: true, sender: null }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(api.send).toHaveBeenCalledWith("hello");
    expect(ids(chat)).toEqual([100]);
    expect(chat.countdown()).toBe(30);
    expect(chat.state.announcement).toBe("Slow mode: your next message can go in 30 seconds.");
    expect(chat.send("again")).toBe(false);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(chat.countdown()).toBe(0);
    expect(chat.send("again")).toBe(true);
    chat.leave();
  });

  it.each([
    ["blank", "   "],
    ["over 1000 characters", "x".repeat(1001)],
  ])("refuses a %s message", async (_, text) => {
    const { chat, api } = room({ load: () => ({ items: [] }) });
    await chat.open();
    expect(chat.send(text)).toBe(false);
    expect(api.send).not.toHaveBeenCalled();
    chat.leave();
  });

  it("keeps a message refused under slow mode with Retry held until the count ends", async () => {
    let refuse = true;
    const { chat, api } = room({
      load: () => ({ items: [], slow: 30 }),
      send: async (text) => {
        if (refuse) throw { kind: "rateLimited", retryAfter: 12 };
        return { ...mine(7), text };
      },
    });
    await chat.open();
    chat.send("hi");
    await vi.advanceTimersByTimeAsync(0);
    expect(chat.state.messages).toMatchObject([{ id: "t1", pending: false, error: "Slow mode is on: this message waits until the count ends. Then try again." }]);
    expect(chat.countdown()).toBe(12);
    refuse = false;
    chat.retry("t1");
    expect(api.send).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(12_000);
    chat.retry("t1");
    await vi.advanceTimersByTimeAsync(0);
    expect(ids(chat)).toEqual([7]);
    chat.leave();
  });

  it.each([
    ["a rate limit without slow mode", { kind: "rateLimited", retryAfter: 9 }, "You are writing very fast. Wait a moment and try again.", null],
    ["a closed community", { kind: "forbidden", code: "kapali" }, "This community is read-only for now.", null],
    ["a lost session", { kind: "unauthenticated" }, "Sign in to continue.", "signin"],
    ["an unverified address", { kind: "emailUnverified" }, "Verify your email first.", "verify"],
  ])("keeps the message after %s", async (_, failure, text, gate) => {
    const { chat } = room({
      load: () => ({ items: [] }),
      send: async () => {
        throw failure;
      },
    });
    await chat.open();
    chat.send("hi");
    await vi.advanceTimersByTimeAsync(0);
    expect(chat.state.messages).toMatchObject([{ id: "t1", error: text, pending: false }]);
    expect(chat.countdown()).toBe(0);
    expect(chat.state.gate).toBe(gate);
    chat.discard("t1");
    expect(ids(chat)).toEqual([]);
    chat.leave();
  });

  it("starts the countdown at load from the viewer's last message", async () => {
    const { chat } = room({ load: () => ({ items: [mine(4, -10_000), theirs(5)], slow: 30 }) });
    await chat.open();
    expect(chat.countdown()).toBe(20);
    chat.leave();
  });
});

describe("ChatRoom deleting", () => {
  it("keeps a deleted message gone when a poll that was in flight still carries it", async () => {
    let answerPoll: (value: ChatAnswer) => void = () => {};
    const { chat, api } = room({
      load: (after) => (after === null ? { items: [theirs(1), mine(2)] } : new Promise((resolve) => (answerPoll = resolve))),
    });
    await chat.open();
    await vi.advanceTimersByTimeAsync(8_000);
    expect(api.load).toHaveBeenLastCalledWith(2, null);
    expect(await chat.deleteOwn(2)).toBeUndefined();
    expect(api.remove).toHaveBeenCalledWith(2);
    expect(chat.state.announcement).toBe("Message deleted.");
    answerPoll({ items: [mine(2), theirs(3)] });
    await vi.advanceTimersByTimeAsync(0);
    expect(ids(chat)).toEqual([1, 3]);
    await chat.open();
    expect(ids(chat)).toEqual([1]);
    chat.leave();
  });

  it.each([
    [{ kind: "notFound" }, "This message can no longer be deleted: the two minutes have passed."],
    [{ kind: "forbidden" }, "Messages cannot be deleted while this community is under review."],
    [{ kind: "server" }, "The site is having trouble. Try again in a moment."],
  ])("keeps the message when the delete fails with %j", async (failure, text) => {
    const { chat } = room({
      load: () => ({ items: [mine(2)] }),
      remove: async () => {
        throw failure;
      },
    });
    await chat.open();
    const answer = await chat.deleteOwn(2);
    if (failure.kind === "server") expect(answer).toBeTruthy();
    else expect(answer).toBe(text);
    expect(ids(chat)).toEqual([2]);
    chat.leave();
  });
});
