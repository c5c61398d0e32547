import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useHoldBack } from "./useHoldBack";

afterEach(() => vi.useRealTimers());

describe("holding back for a rate limit", () => {
  it("counts the seconds down and ends once they are over", () => {
    vi.useFakeTimers();
    const onEnd = vi.fn();
    const { result } = renderHook(() => useHoldBack(onEnd));
    expect(result.current).toMatchObject({ blocked: false, remaining: null });
    act(() => result.current.hold(3));
    expect(result.current).toMatchObject({ blocked: true, remaining: 3 });
    act(() => vi.advanceTimersByTime(1000));
    expect(result.current.remaining).toBe(2);
    act(() => vi.advanceTimersByTime(1000));
    expect(onEnd).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1000));
    expect(result.current).toMatchObject({ blocked: false, remaining: null });
    expect(onEnd).toHaveBeenCalledOnce();
    act(() => vi.advanceTimersByTime(5000));
    expect(onEnd).toHaveBeenCalledOnce();
  });
});
