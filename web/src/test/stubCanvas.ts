import { vi } from "vitest";

/** A 2-D context that draws nothing and counts the calls made to it. */
export type StubContext = CanvasRenderingContext2D & { calls: Map<string, number> };

function stubContext(canvas: HTMLCanvasElement): StubContext {
  const calls = new Map<string, number>();
  const state: Record<string | symbol, unknown> = { canvas, calls };
  return new Proxy(state, {
    get(target, key) {
      if (key in target) return target[key];
      if (key === "getImageData" || key === "createImageData")
        return (...args: number[]) => {
          const width = key === "getImageData" ? args[2] : args[0];
          const height = key === "getImageData" ? args[3] : args[1];
          return { width, height, data: new Uint8ClampedArray(Math.max(0, width * height * 4)) };
        };
      if (key === "measureText") return (text: string) => ({ width: text.length * 8 });
      return (..._args: unknown[]) => {
        calls.set(String(key), (calls.get(String(key)) ?? 0) + 1);
      };
    },
    set(target, key, value) {
      target[key] = value;
      return true;
    },
  }) as unknown as StubContext;
}

/** Gives every canvas a stub 2-D context (jsdom has none); answers the contexts handed out, newest last. */
export function installStubCanvas(): StubContext[] {
  const handed: StubContext[] = [];
  const contexts = new WeakMap<HTMLCanvasElement, StubContext>();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    let context = contexts.get(this);
    if (!context) {
      context = stubContext(this);
      contexts.set(this, context);
      handed.push(context);
    }
    return context as never;
  });
  return handed;
}
