import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { activityInterval, VisibilityPoller } from "./poller";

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

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("VisibilityPoller", () => {
  it("runs at 8 s, then at 30 s once the room was quiet for two minutes", async () => {
    const run = vi.fn();
    const lastActivity = Date.now();
    const poller = new VisibilityPoller({ run, interval: () => activityInterval(lastActivity), document: fakeDocument() });
    poller.start();
    await vi.advanceTimersByTimeAsync(7_999);
    expect(run).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(run).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(120_000 - 8_000);
    const before = run.mock.calls.length;
    await vi.advanceTimersByTimeAsync(29_999);
    expect(run.mock.calls.length).toBeLessThanOrEqual(before + 1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(run.mock.calls.length).toBe(before + 3);
    poller.stop();
  });

  it("does nothing while hidden and runs at once when shown again", async () => {
    const run = vi.fn();
    const doc = fakeDocument();
    const poller = new VisibilityPoller({ run, interval: () => 8_000, document: doc });
    poller.start();
    doc.show("hidden");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(run).not.toHaveBeenCalled();
    doc.show("visible");
    await vi.advanceTimersByTimeAsync(0);
    expect(run).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(8_000);
    expect(run).toHaveBeenCalledTimes(2);
    poller.stop();
  });

  it("makes a run in flight stale when stopped, and never runs after stopping", async () => {
    const doc = fakeDocument();
    let finish: () => void = () => {};
    const seen: boolean[] = [];
    const poller: VisibilityPoller = new VisibilityPoller({
      run: (generation) =>
        new Promise<void>((resolve) => {
          finish = () => {
            seen.push(poller.current(generation));
            resolve();
          };
        }),
      interval: () => 8_000,
      document: doc,
    });
    poller.start();
    await vi.advanceTimersByTimeAsync(8_000);
    poller.stop();
    finish();
    await vi.advanceTimersByTimeAsync(100_000);
    doc.show("visible");
    await vi.advanceTimersByTimeAsync(100_000);
    expect(seen).toEqual([false]);
    expect(poller.running).toBe(false);
  });
});
