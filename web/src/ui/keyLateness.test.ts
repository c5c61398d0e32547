import { afterEach, describe, expect, it, vi } from "vitest";
import { stampedKey } from "../test/stampedKey";
import { CLOCK_JUMP_MS, lastKeyLateness, MOST_LATENESS_MS } from "./keyLateness";

/** A key stamped `stamp` that reaches the page at `arrives` on the page's clock. */
function key(stamp: number, arrives: number): void {
  vi.spyOn(performance, "now").mockReturnValue(arrives);
  stampedKey(stamp);
}

describe("the lateness of keys", () => {
  afterEach(() => vi.restoreAllMocks());

  it("measures each key against the quickest key's delay, whatever the stamps' clock", () => {
    key(1_000_000, 500);
    expect(lastKeyLateness()).toBe(0);
    key(1_000_040, 840);
    expect(lastKeyLateness()).toBe(300);
    key(1_000_080, 580);
    expect(lastKeyLateness()).toBe(0);
    key(1_000_100, 620 + 5 * MOST_LATENESS_MS);
    expect(lastKeyLateness()).toBe(MOST_LATENESS_MS);
  });

  it("takes a jump of the stamps' clock for a new start, not for a key late ever after", () => {
    key(4_294_967_000, 500);
    key(100, 900 + CLOCK_JUMP_MS);
    expect(lastKeyLateness()).toBe(0);
    key(140, 1240 + CLOCK_JUMP_MS);
    expect(lastKeyLateness()).toBe(300);
  });
});
