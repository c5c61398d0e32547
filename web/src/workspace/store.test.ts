import { describe, expect, test, vi } from "vitest";
import type { Overview } from "../bridge/types";
import { loadRunner, STALE_READ, WorkspaceStore } from "./store";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const overview = (total: number) => ({ total }) as Overview;

describe("WorkspaceStore", () => {
  test("invalidate during a read makes it fail and leaves the copy untouched", async () => {
    const pending = deferred<Overview>();
    const apply = vi.fn();
    const store = new WorkspaceStore(() => pending.promise, apply);
    const read = store.read();
    store.invalidate();
    pending.resolve(overview(1));
    await expect(read).rejects.toBe(STALE_READ);
    expect(apply).not.toHaveBeenCalled();
  });

  test("of two overlapping reads the first is stale and the second applies", async () => {
    const first = deferred<Overview>();
    const second = deferred<Overview>();
    const loads = [first, second];
    const apply = vi.fn();
    const store = new WorkspaceStore(() => loads.shift()!.promise, apply);
    const a = store.read();
    const b = store.read();
    second.resolve(overview(2));
    first.resolve(overview(1));
    await expect(a).rejects.toBe(STALE_READ);
    await expect(b).resolves.toEqual(overview(2));
    expect(apply).toHaveBeenCalledTimes(1);
    expect(apply).toHaveBeenCalledWith(overview(2));
  });

  test("loader failures pass through unchanged", async () => {
    const store = new WorkspaceStore(() => Promise.reject("disk full"), vi.fn());
    await expect(store.read()).rejects.toBe("disk full");
  });

  test("change then refresh reports a failed refresh; a failed change applies nothing", async () => {
    const applyResult = vi.fn();
    const store = new WorkspaceStore(() => Promise.reject("offline"), vi.fn());
    await expect(store.changeThenRefresh(async () => "record", applyResult)).resolves.toEqual({
      refreshed: false,
      error: "offline",
    });
    expect(applyResult).toHaveBeenCalledWith("record");
    applyResult.mockClear();
    await expect(store.changeThenRefresh(() => Promise.reject("no"), applyResult)).rejects.toBe("no");
    expect(applyResult).not.toHaveBeenCalled();
  });
});

describe("load runner", () => {
  test("only the latest of two overlapping calls reports", async () => {
    const first = deferred<void>();
    const second = deferred<void>();
    const loads = [first, second];
    const events: string[] = [];
    const run = loadRunner(() => loads.shift()!.promise, {
      start: () => events.push("start"),
      ready: () => events.push("ready"),
      error: (e) => events.push(`error:${String(e)}`),
      settled: () => events.push("settled"),
    });
    const a = run();
    const b = run();
    first.reject("late");
    second.resolve();
    await Promise.all([a, b]);
    expect(events).toEqual(["start", "start", "ready", "settled"]);
  });
});
