import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useQueryWithRetry } from "./useQueryWithRetry";

function deferredLoader() {
  const pending: { query: string; resolve: (value: string) => void; reject: (error: unknown) => void }[] = [];
  const loader = (query: string) => new Promise<string>((resolve, reject) => pending.push({ query, resolve, reject }));
  return { loader, pending };
}

describe("query with retry", () => {
  it("drops an answer for a query that is no longer current and keeps the previous data", async () => {
    const { loader, pending } = deferredLoader();
    const { result, rerender } = renderHook(({ query }) => useQueryWithRetry(loader, query, true), { initialProps: { query: "a" } });
    rerender({ query: "b" });
    await act(async () => pending[0].resolve("old"));
    expect(result.current.data).toBeUndefined();
    await act(async () => pending[1].resolve("new"));
    expect(result.current.data).toBe("new");
    rerender({ query: "c" });
    expect(result.current.data).toBeUndefined();
    expect(result.current.previous).toBe("new");
  });

  it("stores null on failure and loads again on retry; nothing runs while disabled", async () => {
    const { loader, pending } = deferredLoader();
    const { result, rerender } = renderHook(({ enabled }) => useQueryWithRetry(loader, "q", enabled), { initialProps: { enabled: false } });
    expect(pending).toHaveLength(0);
    rerender({ enabled: true });
    await act(async () => pending[0].reject("down"));
    expect(result.current.data).toBeNull();
    act(() => result.current.retry());
    expect(result.current.data).toBeUndefined();
    await act(async () => pending[1].resolve("up"));
    expect(result.current.data).toBe("up");
  });
});
