import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { StagedCards } from "./StagedCards";

// Each card stands where its `data-top` says, so that the test window (768 pixels tall) shows some of them.
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const top = Number(this.dataset.top ?? 0);
    return { top, bottom: top + 90, left: 0, right: 300, width: 300, height: 90, x: 0, y: top, toJSON: () => ({}) };
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function Cards({ count, first, rowHeight }: { count: number; first: number; rowHeight: number }) {
  return (
    <StagedCards
      first={first}
      className="list"
      head={<p>head</p>}
      cards={Array.from({ length: count }, (_, index) => (
        <button key={index} data-top={index * rowHeight}>{`card ${index}`}</button>
      ))}
    />
  );
}

const shown = (container: HTMLElement) => [...container.querySelectorAll("button")].map((button) => button.textContent);
const all = (count: number) => Array.from({ length: count }, (_, index) => `card ${index}`);
const afterPaint = () => {
  act(() => vi.advanceTimersToNextFrame());
  act(() => vi.runOnlyPendingTimers());
};

describe("staged cards", () => {
  test.each([
    ["the last of the first cards starts below the window: the rest follow the paint", 2000, 3],
    ["the last of the first cards starts inside the window: all are drawn before the paint", 100, 7],
  ])("%s", (_case, rowHeight, before) => {
    const { container } = render(<Cards count={7} first={3} rowHeight={rowHeight} />);
    expect(shown(container)).toEqual(all(before));
    expect(container.querySelector(".list > p")).toHaveTextContent("head");
    expect(container.querySelector(".list")!.hasAttribute("aria-busy")).toBe(before < 7);
    afterPaint();
    expect(shown(container)).toEqual(all(7));
    expect(container.querySelector(".list")).not.toHaveAttribute("aria-busy");
  });

  test("a list that grows after it was drawn in full is drawn in full", () => {
    const { container, rerender } = render(<Cards count={5} first={2} rowHeight={2000} />);
    afterPaint();
    rerender(<Cards count={9} first={2} rowHeight={2000} />);
    expect(shown(container)).toEqual(all(9));
  });

  test("leaving before the first paint leaves nothing waiting", () => {
    const { unmount } = render(<Cards count={5} first={2} rowHeight={2000} />);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
