import { act, cleanup, render } from "@testing-library/react";
import { createRef, type MutableRefObject } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { CrewScene, type SceneReactions } from "./CrewScene";
import { TYPING_QUIET_MS } from "./typingHold";

// A drawing context that takes every call and paints nothing; its pictures are transparent.
function fakeContext(): CanvasRenderingContext2D {
  const noop = () => {};
  const picture = (width: number, height: number) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) });
  const drawn: Record<string | symbol, unknown> = {
    createImageData: picture,
    getImageData: (_x: number, _y: number, width: number, height: number) => picture(width, height),
  };
  return new Proxy(drawn, {
    get: (target, name) => (name in target ? target[name] : noop),
    set: (target, name, value) => {
      target[name] = value;
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance", "requestAnimationFrame", "cancelAnimationFrame", "Date"] });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => fakeContext() as never);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function renderScene() {
  const reactions: MutableRefObject<SceneReactions | null> = { current: null };
  render(<CrewScene reactions={reactions} cardRef={createRef<HTMLElement>() as MutableRefObject<HTMLElement | null>} />);
}

// Animation frames asked for over `ms` of page time from now, while `during` runs every `every` ms.
async function framesOver(ms: number, during?: { every: number; run: () => void }): Promise<number> {
  const asked = vi.spyOn(window, "requestAnimationFrame");
  for (let passed = 0; passed < ms; passed += during?.every ?? ms) {
    during?.run();
    await act(async () => vi.advanceTimersByTimeAsync(during?.every ?? ms));
  }
  const count = asked.mock.calls.length;
  asked.mockRestore();
  return count;
}

const key = () => document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));

describe("the landing's crew scene", () => {
  test("runs its frames while the page is quiet, asks none while keys come in, and moves again once typing pauses", async () => {
    renderScene();
    expect(await framesOver(500)).toBeGreaterThan(10);
    // Two seconds of keys, a key every tenth of a second: not one frame between them.
    expect(await framesOver(2000, { every: 100, run: key })).toBe(0);
    expect(await framesOver(TYPING_QUIET_MS - 150)).toBe(0);
    expect(await framesOver(500)).toBeGreaterThan(10);
  });
});
