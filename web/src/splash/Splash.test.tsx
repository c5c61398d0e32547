import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { seededRandom } from "../lib/seededRandom";
import { Splash } from "./Splash";
import { eyesAt, leaves, tileDelays, trackLit, trackRunner, TRACK_SEGMENTS } from "./schedule";

const root = document.documentElement;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance", "requestAnimationFrame", "cancelAnimationFrame", "Date"] });
  window.sessionStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete root.dataset.motion;
  delete root.dataset.boot;
});

const phase = (container: HTMLElement) => container.querySelector(".splash")?.getAttribute("data-phase") ?? "gone";

describe("still splash (reduced motion)", () => {
  beforeEach(() => {
    root.dataset.motion = "reduced";
  });

  test("ready after 300 ms: out at 900, gone at 1,140", async () => {
    const { container, rerender } = render(<Splash ready={false} />);
    expect(root.dataset.boot).toBe("in");
    expect(container.querySelector(".splash")).toHaveAttribute("data-still");
    await act(async () => vi.advanceTimersByTime(300));
    rerender(<Splash ready />);
    await act(async () => vi.advanceTimersByTime(599));
    expect(phase(container)).toBe("in");
    await act(async () => vi.advanceTimersByTime(1));
    expect(phase(container)).toBe("out");
    expect(root.dataset.boot).toBe("out");
    await act(async () => vi.advanceTimersByTime(239));
    expect(phase(container)).toBe("out");
    await act(async () => vi.advanceTimersByTime(1));
    expect(phase(container)).toBe("gone");
    expect(root.hasAttribute("data-boot")).toBe(false);
  });

  test("never ready: out at 8,000", async () => {
    const { container } = render(<Splash ready={false} />);
    await act(async () => vi.advanceTimersByTime(7999));
    expect(phase(container)).toBe("in");
    await act(async () => vi.advanceTimersByTime(1));
    expect(phase(container)).toBe("out");
  });

  test("ready late leaves at once", async () => {
    const { container, rerender } = render(<Splash ready={false} />);
    await act(async () => vi.advanceTimersByTime(2000));
    rerender(<Splash ready />);
    await act(async () => vi.advanceTimersByTime(0));
    expect(phase(container)).toBe("out");
  });
});

describe("once per session", () => {
  test("a second load in the same session shows no splash", () => {
    root.dataset.motion = "reduced";
    const first = render(<Splash ready={false} />);
    expect(window.sessionStorage.getItem("quv-splash-shown")).toBe("1");
    first.unmount();
    const second = render(<Splash ready={false} />);
    expect(second.container.querySelector(".splash")).toBeNull();
    expect(root.hasAttribute("data-boot")).toBe(false);
  });

  test("storage that fails counts as never shown", () => {
    root.dataset.motion = "reduced";
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const { container } = render(<Splash ready={false} />);
    expect(container.querySelector(".splash")).not.toBeNull();
  });

  test("without a 2-D context the splash ends at once", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    const { container } = render(<Splash ready={false} />);
    await act(async () => vi.advanceTimersByTime(0));
    expect(container.querySelector(".splash")).toBeNull();
    expect(root.hasAttribute("data-boot")).toBe(false);
  });
});

describe("splash schedule", () => {
  test.each([
    [0, "shut"],
    [1320, "open"],
    [1560, "left"],
    [1880, "right"],
    [2220, "down"],
    [2420, "shut"],
    [2559, "shut"],
    [2560, "open"],
  ])("at %i ms the eyes are %s", (t, eyes) => {
    expect(eyesAt(t)).toBe(eyes);
  });

  test.each([
    { t: 2639, ready: true, leaves: false },
    { t: 2640, ready: true, leaves: true },
    { t: 5000, ready: false, leaves: false },
    { t: 8000, ready: false, leaves: true },
  ])("at $t ms (ready $ready) leaves: $leaves", ({ t, ready, leaves: expected }) => {
    expect(leaves(t, ready)).toBe(expected);
  });

  test("the track fills to 86% while waiting, then a runner walks the rest", () => {
    expect(trackLit(1200, true)).toBe(0);
    expect(trackLit(2520, true)).toBe(TRACK_SEGMENTS);
    expect(trackLit(2520, false)).toBe(Math.round(TRACK_SEGMENTS * 0.86));
    expect(trackRunner(2600, false)).toBeNull();
    expect(trackRunner(2640, false)).toBe(26);
    expect(trackRunner(2640 + 90, false)).toBe(27);
    expect(trackRunner(3000, true)).toBeNull();
  });

  test("tiles nearer the centre dissolve first; gone 170 ms after the last", () => {
    const { delays, goneAfter } = tileDelays(5, 5, seededRandom(1));
    expect(delays[12]).toBeLessThan(80 + 80 + 1e-9);
    expect(delays[0]).toBeGreaterThanOrEqual(380);
    expect(goneAfter).toBe(Math.max(...delays) + 170);
  });
});
