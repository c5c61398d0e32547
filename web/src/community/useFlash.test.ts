import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useFlash } from "./useFlash";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("useFlash", () => {
  it("marks a failure line until the next line or until it empties", () => {
    const { result } = renderHook(() => useFlash());
    act(() => result.current[1]("The bundle could not open.", true));
    expect(result.current[0]).toBe("The bundle could not open.");
    expect(result.current[2]).toBe(true);
    act(() => result.current[1]("Saved."));
    expect(result.current[2]).toBe(false);
    act(() => result.current[1]("Failed again.", true));
    act(() => vi.advanceTimersByTime(6000));
    expect(result.current).toEqual(["", expect.any(Function), false]);
  });
});
