import { act, render } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DockFigure } from "./DockFigure";

function Dock({ current, reducedMotion = false, crumb = false }: { current: number; reducedMotion?: boolean; crumb?: boolean }) {
  const column = useRef<HTMLDivElement | null>(null);
  return (
    <div ref={column} className="dock-column">
      <DockFigure columnRef={column} reducedMotion={reducedMotion} watch={`${current}:${crumb}`} />
      {crumb ? null : [0, 1, 2, 3].map((index) => (
        <button key={index} className="dock-tab" data-left={index * 280} aria-current={index === current ? "page" : undefined} />
      ))}
    </div>
  );
}

function layout() {
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const left = Number(this.dataset.left ?? 0);
    return { left, width: 40, top: 0, height: 36, right: left + 40, bottom: 36, x: left, y: 0, toJSON: () => ({}) } as DOMRect;
  });
}

const position = (container: HTMLElement) => container.querySelector<HTMLElement>(".dock-figure")?.style.transform;

describe("the dock's figure", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("stands over the current tab at once the first time, then walks to a new tab in steps", () => {
    vi.useFakeTimers();
    layout();
    const { container, rerender } = render(<Dock current={0} />);
    expect(position(container)).toBe("translateX(20px)");
    expect(container.querySelector(".dock-figure [data-agent='claude']")).not.toBeNull();

    rerender(<Dock current={1} />);
    expect(position(container)).toBe("translateX(20px)");
    const seen: { at: string; walking: boolean }[] = [];
    for (let i = 0; i < 10; i += 1) {
      act(() => void vi.advanceTimersByTime(42));
      seen.push({ at: position(container)!, walking: container.querySelector(".dock-figure")!.hasAttribute("data-walking") });
    }
    // 280 pixels: 10 steps of 42 ms, eased out, then the figure stands on the target.
    expect(seen.map((step) => step.walking)).toEqual([...Array(9).fill(true), false]);
    expect(seen[0].at).toBe("translateX(96px)");
    expect(seen[9].at).toBe("translateX(300px)");
    expect(container.querySelector(".dock-figure")).toHaveAttribute("data-facing", "right");
    act(() => void vi.advanceTimersByTime(200));
    expect(container.querySelector(".dock-figure")).not.toHaveAttribute("data-walking");
  });

  it("jumps under reduced motion and hides when nothing is current", () => {
    vi.useFakeTimers();
    layout();
    const { container, rerender } = render(<Dock current={3} reducedMotion />);
    rerender(<Dock current={0} reducedMotion />);
    expect(position(container)).toBe("translateX(20px)");
    rerender(<Dock current={-1} reducedMotion />);
    expect(container.querySelector(".dock-figure")).toBeNull();
  });
});
