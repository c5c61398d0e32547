import { describe, expect, test, vi } from "vitest";
import { AgentHealthStore, healthStoreFor } from "./healthStore";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe("AgentHealthStore", () => {
  test("reads while one runs join it and the snapshots follow loading, value and error", async () => {
    const first = deferred<unknown[]>();
    const agentHealth = vi.fn(() => first.promise);
    const store = new AgentHealthStore({ agentHealth });
    expect(store.snapshot()).toEqual({ health: null, error: "", loading: false });
    const a = store.read();
    const b = store.read();
    expect(a).toBe(b);
    expect(agentHealth).toHaveBeenCalledTimes(1);
    expect(store.snapshot().loading).toBe(true);
    first.resolve([{ id: "claude" }]);
    await a;
    expect(store.snapshot()).toEqual({ health: [{ id: "claude" }], error: "", loading: false });

    agentHealth.mockImplementationOnce(() => Promise.reject("disk gone"));
    await store.read();
    // A failure keeps the last value beside the error.
    expect(store.snapshot()).toEqual({ health: [{ id: "claude" }], error: "disk gone", loading: false });
    agentHealth.mockImplementationOnce(() => Promise.resolve([]));
    await store.read();
    expect(store.snapshot()).toEqual({ health: [], error: "", loading: false });
  });

  test("one store per command client", () => {
    const client = { agentHealth: async () => [] };
    expect(healthStoreFor(client)).toBe(healthStoreFor(client));
    expect(healthStoreFor({ agentHealth: async () => [] })).not.toBe(healthStoreFor(client));
  });
});
