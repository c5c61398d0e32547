import { describe, expect, it, vi } from "vitest";
import { SiteFailure } from "../../site/errors";
import type { ManagePage } from "./capabilities";
import { ManagePageCache } from "./pageCache";

function deferred() {
  let resolve!: (page: ManagePage) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<ManagePage>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const offer: ManagePage = { transfer: { to: "u2", until: 5 } };

describe("ManagePageCache", () => {
  it("joins reads to a running load, keeps answers 30 s, and reloads when forced", async () => {
    let time = 0;
    const loads: ReturnType<typeof deferred>[] = [];
    const cache = new ManagePageCache(
      () => {
        loads.push(deferred());
        return loads[loads.length - 1].promise;
      },
      () => time,
    );
    const heard = vi.fn();
    cache.subscribe(heard);
    cache.read("c1");
    cache.read("c1");
    expect(loads).toHaveLength(1);
    expect(cache.entry("c1").loading).toBe(true);
    loads[0].resolve(offer);
    await vi.waitFor(() => expect(cache.entry("c1").data).toEqual(offer));
    time = 29_999;
    cache.read("c1");
    expect(loads).toHaveLength(1);
    time = 30_000;
    cache.read("c1");
    expect(loads).toHaveLength(2);
    loads[1].resolve({ transfer: null });
    await vi.waitFor(() => expect(cache.entry("c1").loading).toBe(false));
    cache.read("c1", true);
    expect(loads).toHaveLength(3);
    expect(heard).toHaveBeenCalled();
  });

  it("keeps the data it had when a load fails", async () => {
    const answers = [() => Promise.resolve(offer), () => Promise.reject(new SiteFailure({ kind: "offline" }))];
    const cache = new ManagePageCache(() => answers.shift()!());
    cache.read("c1");
    await vi.waitFor(() => expect(cache.entry("c1").data).toEqual(offer));
    cache.read("c1", true);
    await vi.waitFor(() => expect(cache.entry("c1").error).toEqual({ kind: "offline" }));
    expect(cache.entry("c1").data).toEqual(offer);
  });

  it("runs a forced reload asked for during a load after that load", async () => {
    const loads: ReturnType<typeof deferred>[] = [];
    const cache = new ManagePageCache(() => {
      loads.push(deferred());
      return loads[loads.length - 1].promise;
    });
    cache.read("c1");
    cache.read("c1", true);
    expect(loads).toHaveLength(1);
    loads[0].resolve({ transfer: null });
    await vi.waitFor(() => expect(loads).toHaveLength(2));
    loads[1].resolve(offer);
    await vi.waitFor(() => expect(cache.entry("c1").data).toEqual(offer));
    expect(cache.entry("c1").changes).toBe(1);
  });

  it("counts the forced reloads answered, failed ones too, and not the plain reads", async () => {
    let time = 0;
    const answers = [() => Promise.resolve(offer), () => Promise.reject(new SiteFailure({ kind: "offline" })), () => Promise.resolve(offer)];
    const cache = new ManagePageCache(
      () => answers.shift()!(),
      () => time,
    );
    cache.read("c1");
    await vi.waitFor(() => expect(cache.entry("c1").data).toEqual(offer));
    expect(cache.entry("c1").changes).toBe(0);
    cache.read("c1", true);
    expect(cache.entry("c1").changes).toBe(0);
    await vi.waitFor(() => expect(cache.entry("c1").error).toEqual({ kind: "offline" }));
    expect(cache.entry("c1").changes).toBe(1);
    time = 60_000;
    cache.read("c1");
    await vi.waitFor(() => expect(cache.entry("c1").error).toBeNull());
    expect(cache.entry("c1").changes).toBe(1);
  });
});
