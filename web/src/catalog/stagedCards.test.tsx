import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { StagedCards } from "./StagedCards";

afterEach(() => vi.useRealTimers());

const cards = (count: number) => Array.from({ length: count }, (_, index) => <button key={index}>{`card ${index}`}</button>);
const shown = (container: HTMLElement) => [...container.querySelectorAll("button")].map((button) => button.textContent);

describe("staged cards", () => {
  test("draws the first ones at once and the rest, in order, after the first paint", () => {
    vi.useFakeTimers();
    const { container } = render(<StagedCards first={3}>{cards(7)}</StagedCards>);
    expect(shown(container)).toEqual(["card 0", "card 1", "card 2"]);
    act(() => vi.advanceTimersToNextFrame());
    act(() => vi.runOnlyPendingTimers());
    expect(shown(container)).toEqual(cards(7).map((_, index) => `card ${index}`));
  });

  test("a list that grows after it was drawn in full is drawn in full", () => {
    vi.useFakeTimers();
    const { container, rerender } = render(<StagedCards first={2}>{cards(3)}</StagedCards>);
    act(() => vi.advanceTimersToNextFrame());
    act(() => vi.runOnlyPendingTimers());
    rerender(<StagedCards first={2}>{cards(5)}</StagedCards>);
    expect(shown(container)).toHaveLength(5);
  });

  test("leaving before the first paint leaves nothing waiting", () => {
    vi.useFakeTimers();
    const { unmount } = render(<StagedCards first={1}>{cards(4)}</StagedCards>);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
