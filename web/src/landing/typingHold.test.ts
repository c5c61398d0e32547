import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { holdWhileTyping, TYPING_QUIET_MS } from "./typingHold";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setUp() {
  const card = document.createElement("section");
  const field = card.appendChild(document.createElement("input"));
  const calls: string[] = [];
  const hold = holdWhileTyping(
    card,
    () => calls.push("hold"),
    () => calls.push("release"),
  );
  const key = () => field.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));
  return { hold, calls, key };
}

test("keys hold the scene until the card has been quiet for a while, however long the typing lasts", () => {
  const { hold, calls, key } = setUp();
  expect(hold.held()).toBe(false);
  for (let i = 0; i < 10; i++) {
    key();
    vi.advanceTimersByTime(TYPING_QUIET_MS - 1);
  }
  expect(calls).toEqual(["hold"]);
  expect(hold.held()).toBe(true);
  vi.advanceTimersByTime(1);
  expect(calls).toEqual(["hold", "release"]);
  expect(hold.held()).toBe(false);
  key();
  expect(calls).toEqual(["hold", "release", "hold"]);
});

test("a release ends the hold at once and only once; after stop, keys hold nothing", () => {
  const { hold, calls, key } = setUp();
  key();
  hold.release();
  hold.release();
  vi.advanceTimersByTime(TYPING_QUIET_MS);
  expect(calls).toEqual(["hold", "release"]);
  hold.stop();
  key();
  expect(hold.held()).toBe(false);
  expect(calls).toEqual(["hold", "release"]);
});
