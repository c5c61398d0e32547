import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SiteFailure, type SiteError } from "../site/errors";
import { badgeCount, badgeText, normaliseAnswer, NotificationPollerImpl, pollDelay } from "./poller";

class FakeDocument {
  visibilityState: "visible" | "hidden" = "visible";
  private listeners = new Set<() => void>();
  addEventListener(_name: string, listener: () => void) {
    this.listeners.add(listener);
  }
  removeEventListener(_name: string, listener: () => void) {
    this.listeners.delete(listener);
  }
  set(state: "visible" | "hidden") {
    this.visibilityState = state;
    this.listeners.forEach((listener) => listener());
  }
}

type Step = { answer?: unknown; error?: SiteError; hold?: boolean };

/** A site whose answers are queued; a held answer waits until `release`. */
function fakeSite(steps: Step[]) {
  const releases: (() => void)[] = [];
  const list = vi.fn(() => {
    const step = steps.shift() ?? { answer: { items: [], unread: 0 } };
    const settle = () => (step.error ? Promise.reject(new SiteFailure(step.error)) : Promise.resolve(step.answer));
    if (!step.hold) return settle();
    return new Promise((resolve, reject) => releases.push(() => settle().then(resolve, reject)));
  });
  const markRead = vi.fn(() => Promise.resolve());
  return { list, markRead, release: () => releases.shift()?.() };
}

const item = (id: number, read = false) => ({ id, kind: "yanit", text: `n${id}`, link: null, at: "2026-01-01T10:00:00Z", read });

async function settle() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}

describe("NotificationPoller", () => {
  let doc: FakeDocument;
  beforeEach(() => {
    vi.useFakeTimers();
    doc = new FakeDocument();
  });
  afterEach(() => vi.useRealTimers());

  const make = (site: ReturnType<typeof fakeSite>) => new NotificationPollerImpl({ list: site.list, markRead: site.markRead, document: doc as never });

  it.each<[number, number | null, number]>([
    [0, null, 45_000],
    [1, null, 90_000],
    [3, null, 360_000],
    [4, null, 600_000],
    [20, null, 600_000],
    [1, 900, 900_000],
    [1, 10, 90_000],
  ])("after %i failures and retryAfter %s waits %i ms", (failures, retryAfter, delay) => {
    expect(pollDelay(failures, retryAfter)).toBe(delay);
  });

  it("polls at once on start, then every 45 s, and waits 90 s after one failure", async () => {
    const site = fakeSite([{ answer: { items: [item(1)], unread: 1 } }, { error: { kind: "offline" } }]);
    const poller = make(site);
    poller.start("u1");
    await settle();
    expect(poller.snapshot()).toMatchObject({ status: "ready", unread: 1 });
    await vi.advanceTimersByTimeAsync(45_000);
    expect(site.list).toHaveBeenCalledTimes(2);
    // A failure after a success keeps the items and the ready status, with the error remembered.
    expect(poller.snapshot()).toMatchObject({ status: "ready", unread: 1, error: { kind: "offline" } });
    await vi.advanceTimersByTimeAsync(89_999);
    expect(site.list).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(site.list).toHaveBeenCalledTimes(3);
  });

  it("waits 900 s after a rate limit of 900 and the first failure shows the error state", async () => {
    const site = fakeSite([{ error: { kind: "rateLimited", retryAfter: 900 } }]);
    const poller = make(site);
    poller.start("u1");
    await settle();
    expect(poller.snapshot().status).toBe("error");
    await vi.advanceTimersByTimeAsync(899_999);
    expect(site.list).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(site.list).toHaveBeenCalledTimes(2);
  });

  it("stops after a lost session until asked again", async () => {
    const site = fakeSite([{ error: { kind: "unauthenticated" } }]);
    const poller = make(site);
    poller.start("u1");
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(site.list).toHaveBeenCalledTimes(1);
    poller.pollSoon(4_000);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(site.list).toHaveBeenCalledTimes(2);
  });

  it("marking all read during a poll keeps that poll's answer read", async () => {
    const site = fakeSite([{ answer: { items: [], unread: 0 } }, { answer: { items: [item(1), item(2)], unread: 2 }, hold: true }]);
    const poller = make(site);
    poller.start("u1");
    await settle();
    poller.pollSoon(0);
    await vi.advanceTimersByTimeAsync(0);
    vi.setSystemTime(Date.now() + 10);
    poller.markAllRead();
    site.release();
    await settle();
    expect(site.markRead).toHaveBeenCalledTimes(1);
    expect(poller.snapshot().unread).toBe(0);
    expect(poller.snapshot().items.every((entry) => entry.read)).toBe(true);
  });

  it("a failed mark-all-read gives the marks back on the next poll", async () => {
    const site = fakeSite([{ answer: { items: [item(1)], unread: 1 } }, { answer: { items: [item(1)], unread: 1 } }]);
    site.markRead.mockImplementationOnce(() => Promise.reject(new SiteFailure({ kind: "offline" })));
    const poller = make(site);
    poller.start("u1");
    await settle();
    vi.setSystemTime(Date.now() + 10);
    poller.markAllRead();
    expect(poller.snapshot().unread).toBe(0);
    await vi.advanceTimersByTimeAsync(0);
    await settle();
    expect(site.list).toHaveBeenCalledTimes(2);
    expect(poller.snapshot().unread).toBe(1);
  });

  it("asks for one more poll when one runs, and runs them one at a time", async () => {
    const site = fakeSite([{ answer: { items: [], unread: 0 }, hold: true }, { answer: { items: [], unread: 3 } }]);
    const poller = make(site);
    poller.start("u1");
    poller.pollSoon(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(site.list).toHaveBeenCalledTimes(1);
    site.release();
    await settle();
    expect(site.list).toHaveBeenCalledTimes(2);
    expect(poller.snapshot().unread).toBe(3);
  });

  it("drops an answer for an earlier account", async () => {
    const site = fakeSite([{ answer: { items: [item(1)], unread: 5 }, hold: true }, { answer: { items: [], unread: 0 } }]);
    const poller = make(site);
    poller.start("u1");
    poller.start("u2");
    site.release();
    await settle();
    expect(poller.snapshot()).toMatchObject({ status: "ready", unread: 0, items: [] });
  });

  it("polls nothing while hidden and at once when shown again", async () => {
    const site = fakeSite([]);
    const poller = make(site);
    poller.start("u1");
    await settle();
    doc.set("hidden");
    await vi.advanceTimersByTimeAsync(600_000);
    expect(site.list).toHaveBeenCalledTimes(1);
    doc.set("visible");
    await settle();
    expect(site.list).toHaveBeenCalledTimes(2);
  });

  it("counts set from outside win over a poll that started before them", async () => {
    const site = fakeSite([{ answer: { items: [], unread: 0, dm: 4, topluluk: 2 }, hold: true }, { answer: { items: [], unread: 0, dm: 4 } }]);
    const poller = make(site);
    poller.start("u1");
    vi.setSystemTime(Date.now() + 10);
    poller.setCounts({ dm: 1.7, communities: Number.NaN });
    expect(poller.snapshot().dm).toBe(1);
    site.release();
    await settle();
    expect(poller.snapshot()).toMatchObject({ dm: 1, communities: 2 });
    vi.setSystemTime(Date.now() + 10);
    await vi.advanceTimersByTimeAsync(45_000);
    expect(poller.snapshot().dm).toBe(4);
  });

  it("stop clears the state and polls no more", async () => {
    const site = fakeSite([{ answer: { items: [item(1)], unread: 1 } }]);
    const poller = make(site);
    poller.start("u1");
    await settle();
    poller.stop();
    expect(poller.snapshot()).toMatchObject({ status: "off", unread: 0, items: [] });
    await vi.advanceTimersByTimeAsync(600_000);
    expect(site.list).toHaveBeenCalledTimes(1);
  });
});

describe("notification answers and the badge", () => {
  it("keeps items with a text and a time, and whole counts above zero", () => {
    const read = normaliseAnswer({
      unread: -2,
      dm: 2.9,
      topluluk: 3,
      items: [{ id: "x", text: "a", at: "t", link: "", read: 1 }, { text: "no time" }, null, { id: 4, kind: "takip", text: "b", at: "t", link: "/u/ada", read: true }],
    });
    expect(read).toEqual({
      unread: 0,
      dm: 2,
      communities: 3,
      items: [
        { id: 0, kind: "", text: "a", link: null, at: "t", read: false },
        { id: 4, kind: "takip", text: "b", link: "/u/ada", at: "t", read: true },
      ],
    });
  });

  it.each<[number, number, number, string]>([
    [0, 0, 0, "0"],
    [3, -1, 2, "5"],
    [99, 0, 0, "99"],
    [100, 20, 0, "99+"],
  ])("unread %i, dm %i, communities %i shows %s", (unread, dm, communities, text) => {
    expect(badgeText(badgeCount({ unread, dm, communities }))).toBe(text);
  });
});
