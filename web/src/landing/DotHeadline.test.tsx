import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { DotHeadline } from "./DotHeadline";

// A drawing context that paints nothing and reads back a fully drawn phrase, so every grid point gets a dot.
function fakeContext(): CanvasRenderingContext2D {
  const noop = () => {};
  return {
    setTransform: noop,
    clearRect: noop,
    fillText: noop,
    beginPath: noop,
    arc: noop,
    fill: noop,
    getImageData: (_x: number, _y: number, width: number, height: number) => ({ data: new Uint8ClampedArray(width * height * 4).fill(255) }),
  } as unknown as CanvasRenderingContext2D;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance", "requestAnimationFrame", "cancelAnimationFrame", "Date"] });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => fakeContext() as never);
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({ left: 100, top: 50, width: 120, height: 40, right: 220, bottom: 90, x: 100, y: 50, toJSON: () => ({}) } as DOMRect);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// Animation frames asked for over `ms` of page time from now.
async function framesOver(ms: number): Promise<number> {
  const asked = vi.spyOn(window, "requestAnimationFrame");
  await act(async () => vi.advanceTimersByTimeAsync(ms));
  const count = asked.mock.calls.length;
  asked.mockRestore();
  return count;
}

describe("dotted headline on an idle page", () => {
  test("runs frames while the dots arrive, none once they rest between sweeps, and again for the next sweep", async () => {
    render(<DotHeadline text="agents" />);
    // The dots fly in and settle within the first sweep's gap.
    expect(await framesOver(3500)).toBeGreaterThan(100);
    // Settled, between sweeps (the next starts at 5.2 s): the page is idle.
    expect(await framesOver(1500)).toBe(0);
    // The sweep at 5.2 s needs frames again, and after it the loop rests once more.
    expect(await framesOver(1200)).toBeGreaterThan(30);
    await framesOver(400);
    expect(await framesOver(3000)).toBe(0);
  });

  test("a pointer moving while the dots rest wakes the frames at once", async () => {
    render(<DotHeadline text="agents" />);
    await framesOver(3500);
    expect(await framesOver(500)).toBe(0);
    const asked = vi.spyOn(window, "requestAnimationFrame");
    act(() => {
      window.dispatchEvent(new MouseEvent("pointermove", { clientX: 150, clientY: 70 }));
    });
    expect(asked).toHaveBeenCalledTimes(1);
  });

  test("unmounting while resting leaves no timer behind", async () => {
    const { unmount } = render(<DotHeadline text="agents" />);
    await framesOver(3500);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
