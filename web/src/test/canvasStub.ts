import { vi } from "vitest";

/** Bytes for a colour text: hex colours read exactly, anything else gets a stable made-up colour. */
export function stubBytes(colour: string): [number, number, number, number] {
  const hex = /^#([0-9a-f]{6})$/i.exec(colour.trim());
  if (hex) {
    const value = parseInt(hex[1], 16);
    return [(value >> 16) & 255, (value >> 8) & 255, value & 255, 255];
  }
  let hash = 7;
  for (const char of colour) hash = (hash * 31 + char.charCodeAt(0)) >>> 0;
  return [hash & 255, (hash >> 8) & 255, (hash >> 16) & 255, 255];
}

/**
 * A 2D canvas stand-in for jsdom: it remembers the last fill colour, reads it back as the pixel, and
 * counts the paints so that caching can be seen.
 */
export function stubCanvas() {
  const paints: string[] = [];
  const contexts: unknown[] = [];
  const getContext = vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    let fill = "#000000";
    const context = {
      canvas: this,
      get fillStyle() {
        return fill;
      },
      set fillStyle(value: string) {
        fill = value;
      },
      clearRect: () => {},
      fillRect: vi.fn(() => paints.push(fill)),
      getImageData: () => ({ data: new Uint8ClampedArray(stubBytes(fill)) }),
      createImageData: (width: number, height: number) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }),
      putImageData: vi.fn(),
    };
    contexts.push(context);
    return context as unknown as CanvasRenderingContext2D;
  } as never);
  return { paints, contexts, restore: () => getContext.mockRestore() };
}
