import { describe, expect, it, vi } from "vitest";
import { earlyLoad } from "./earlyLoad";

describe("earlyLoad", () => {
  it("hands the request started at the choice to the first taker, and asks afresh after that", async () => {
    const load = vi.fn(async (key: { n: number }) => key.n + load.mock.calls.length);
    const early = earlyLoad(load);
    const key = { n: 10 };
    early.start(key);
    expect(load).toHaveBeenCalledTimes(1);
    await expect(early.take(key)).resolves.toBe(11);
    expect(load).toHaveBeenCalledTimes(1);
    await expect(early.take(key)).resolves.toBe(12);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("starts once per key: a later choice after the first open sends nothing", () => {
    const load = vi.fn(async () => 1);
    const early = earlyLoad(load);
    const key = {};
    early.start(key);
    early.start(key);
    void early.take(key);
    early.start(key);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("sends nothing early for a view that already loaded by itself", () => {
    const load = vi.fn(async () => 1);
    const early = earlyLoad(load);
    const key = {};
    void early.take(key);
    early.start(key);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("keeps a failure for the taker without an unhandled rejection", async () => {
    const early = earlyLoad(() => Promise.reject(new Error("offline")));
    const key = {};
    early.start(key);
    await new Promise((resolve) => setTimeout(resolve, 0));
    await expect(early.take(key)).rejects.toThrow("offline");
  });
});
