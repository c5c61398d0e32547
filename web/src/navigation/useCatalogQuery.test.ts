import { act, renderHook } from "@testing-library/react";
import { flushSync } from "react-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DesktopApi } from "../desktop/api";
import type { CatalogPage, CatalogQuery } from "../bridge/types";
import { useCatalogQuery } from "./useCatalogQuery";
import { SEARCH_MAX } from "./searchText";
import { stampedKey } from "../test/stampedKey";

type Pending = { query: CatalogQuery; resolve: (page: CatalogPage) => void; reject: (error: unknown) => void };

function fakeDesktop() {
  const pending: Pending[] = [];
  const query = vi.fn((sent: CatalogQuery) => new Promise<CatalogPage>((resolve, reject) => pending.push({ query: sent, resolve, reject })));
  return { desktop: { inHost: true, query } as unknown as DesktopApi, pending, query };
}

const answer = (total: number): CatalogPage => ({ items: [], total, page: 0, pageSize: 40, origin: "local" });

describe("the Browse query", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function mount(active = true) {
    const fake = fakeDesktop();
    const renders = { count: 0 };
    const hook = renderHook((props: { active: boolean; refreshCounter?: number }) => {
      renders.count += 1;
      return useCatalogQuery({ desktop: fake.desktop, active: props.active, identity: "ada@example.com", refreshCounter: props.refreshCounter ?? 0, favorites: [] });
    },
    { initialProps: { active } as { active: boolean; refreshCounter?: number } });
    return { ...fake, ...hook, renders };
  }

  // The root holds this hook, and every screen follows the root: neither a key nor the start of its search may render it.
  it("renders nothing for typed keys, nor when their search is asked, until its answer is in", async () => {
    const { result, query, pending, renders } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    const before = renders.count;
    for (const text of ["k", "ku", "kub", "kube"]) {
      act(() => result.current.search.type(text));
      act(() => void vi.advanceTimersByTime(50));
    }
    expect(renders.count).toBe(before);
    act(() => void vi.advanceTimersByTime(150));
    expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ search: "kube", page: 0 });
    expect(renders.count).toBe(before);
    await act(async () => pending[1].resolve(answer(2)));
    expect(renders.count).toBeGreaterThan(before);
  });

  // On a busy machine a render between keys holds the next ones back: the page under the field changes once.
  it("a typed search renders once, with its answer, asks once, and keeps its object otherwise", async () => {
    const { result, pending, renders, rerender, query } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    const settled = result.current;
    rerender({ active: true });
    expect(result.current).toBe(settled);
    const before = renders.count;
    act(() => result.current.search.type("pdf"));
    act(() => void vi.advanceTimersByTime(200));
    expect(result.current).toBe(settled);
    await act(async () => pending[1].resolve(answer(2)));
    expect(result.current).toMatchObject({ updating: false, page: { total: 2 }, query: { search: "pdf" }, shownQuery: { search: "pdf" } });
    expect(renders.count - before).toBe(1);
    expect(query).toHaveBeenCalledTimes(2);
  });

  // On a busy machine the render of an answer can wait past the next pause in the typing.
  it("a field emptied while the render of a typed search's answer waits still asks for its empty text", async () => {
    const { result, pending, query } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    act(() => result.current.search.type("pdf"));
    act(() => void vi.advanceTimersByTime(200));
    const scope = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    scope.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      // The answer comes, and its render is scheduled; before it is done the field is emptied and the pause passes.
      pending[1].resolve(answer(2));
      await Promise.resolve();
      result.current.search.type("");
      vi.advanceTimersByTime(200);
    } finally {
      scope.IS_REACT_ACT_ENVIRONMENT = true;
    }
    expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ search: "" });
    await act(async () => pending.at(-1)!.resolve(answer(5)));
    expect(result.current).toMatchObject({ query: { search: "" }, shownQuery: { search: "" }, page: { total: 5 }, updating: false });
  });

  it("a typed search that fails shows the failure with its text in the query", async () => {
    const { result, pending } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    act(() => result.current.search.type("pdf"));
    act(() => void vi.advanceTimersByTime(200));
    await act(async () => pending[1].reject("offline"));
    expect(result.current).toMatchObject({ error: "offline", query: { search: "pdf" }, page: { total: 0 }, updating: false });
  });

  it("a typed search overtaken by another run (a retry) still reaches the query, and is asked with it", async () => {
    const { result, pending, query } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    act(() => result.current.search.type("pdf"));
    act(() => void vi.advanceTimersByTime(200));
    act(() => result.current.retry());
    await act(async () => pending[1].resolve(answer(2)));
    await act(async () => pending[2].resolve(answer(5)));
    expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ search: "pdf" });
    await act(async () => pending.at(-1)!.resolve(answer(2)));
    expect(result.current).toMatchObject({ query: { search: "pdf" }, shownQuery: { search: "pdf" }, page: { total: 2 }, updating: false });
  });

  // WebKitGTK stamps a key with the time it was typed; on a busy machine keys arrive late and in bursts.
  it("waits for a pause in the typing on the keys' clock: a key that arrived late holds the query back as long", async () => {
    const { result, query, pending } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    const now = performance.now();
    stampedKey(now);
    act(() => result.current.search.type("p"));
    stampedKey(now - 300);
    act(() => result.current.search.type("pd"));
    act(() => void vi.advanceTimersByTime(450));
    expect(query).toHaveBeenCalledTimes(1);
    act(() => void vi.advanceTimersByTime(60));
    expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ search: "pd" });
    // A key that arrives on time brings the pause back to 200 ms.
    stampedKey(performance.now());
    act(() => result.current.search.type("pdf"));
    act(() => void vi.advanceTimersByTime(200));
    expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ search: "pdf" });
  });

  it("sends one request for three quick keys, 200 ms after the last, at page 0", async () => {
    const { result, query } = mount();
    expect(query).toHaveBeenCalledTimes(1);
    act(() => result.current.goToPage(2));
    expect(query).toHaveBeenCalledTimes(2);
    for (const text of ["d", "de", "dec"]) {
      act(() => result.current.setSearchText(text));
      act(() => void vi.advanceTimersByTime(50));
    }
    expect(query).toHaveBeenCalledTimes(2);
    act(() => void vi.advanceTimersByTime(150));
    expect(query).toHaveBeenCalledTimes(3);
    expect(query.mock.calls[2][0]).toMatchObject({ search: "dec", page: 0 });
  });

  it("a change made while the typed search waits for its answer asks once with both, however often the root renders meanwhile", async () => {
    const { result, query } = mount();
    act(() => result.current.search.type("pdf"));
    // Outside act, as in the page: the search is asked, and a click and other updates render at once.
    const scope = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    scope.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      vi.advanceTimersByTime(200);
      flushSync(() => result.current.change({ kind: "skill" }));
      expect(query.mock.calls.at(-1)?.[0]).toMatchObject({ kind: "skill", search: "pdf" });
      const asked = query.mock.calls.length;
      flushSync(() => result.current.toggleCheck("deck"));
      flushSync(() => result.current.toggleCheck("deck"));
      expect(query).toHaveBeenCalledTimes(asked);
    } finally {
      scope.IS_REACT_ACT_ENVIRONMENT = true;
    }
    const asked = query.mock.calls.length;
    await act(async () => undefined);
    expect(query).toHaveBeenCalledTimes(asked);
    expect(result.current.query).toMatchObject({ kind: "skill", search: "pdf" });
  });

  it("keeps at most what the site's catalog reads of a pasted search", () => {
    const { result, query } = mount();
    act(() => result.current.setSearchText("x".repeat(10_000)));
    act(() => void vi.advanceTimersByTime(200));
    expect(result.current.search.text()).toHaveLength(SEARCH_MAX);
    expect(query.mock.calls.at(-1)?.[0].search).toHaveLength(SEARCH_MAX);
  });

  it("ignores the late answer and the late failure of an older run, and keeps stale results inert", async () => {
    const { result, pending } = mount();
    await act(async () => pending[0].resolve(answer(5)));
    act(() => result.current.change({ kind: "skill" }));
    expect(result.current.stale).toBe(true);
    expect(result.current.page.total).toBe(5);
    act(() => result.current.change({ kind: "mcp" }));
    await act(async () => pending[1].reject("too late"));
    await act(async () => pending[1].resolve(answer(99)));
    expect(result.current.error).toBe("");
    expect(result.current.updating).toBe(true);
    await act(async () => pending[2].resolve(answer(7)));
    expect(result.current.page.total).toBe(7);
    expect(result.current.stale).toBe(false);
    expect(result.current.updating).toBe(false);
  });

  it("keeps the query on failure and shows an empty page of its size", async () => {
    const { result, pending } = mount();
    act(() => result.current.change({ category: "kod" }));
    await act(async () => pending[1].reject("offline"));
    expect(result.current.error).toBe("offline");
    expect(result.current.page).toEqual({ items: [], total: 0, page: 0, pageSize: 40 });
    expect(result.current.query.category).toBe("kod");
    act(() => result.current.retry());
    expect(pending).toHaveLength(3);
  });

  it("runs only while Browse is shown; leaving makes a pending run stale", async () => {
    const { result, pending, rerender, query } = mount(false);
    expect(query).not.toHaveBeenCalled();
    rerender({ active: true });
    rerender({ active: false });
    await act(async () => pending[0].resolve(answer(3)));
    expect(result.current.shownQuery).toBeNull();
  });

  it.each([
    ["the same query takes the page asked ahead", {}, 1, 8],
    ["another query asks afresh", { kind: "mcp" }, 2, 4],
  ] as const)("a page asked before Browse is active: %s", async (_, change, requests, shownTotal) => {
    const { result, pending, rerender, query } = mount(false);
    act(() => result.current.askAhead());
    expect(query).toHaveBeenCalledTimes(1);
    if (Object.keys(change).length) act(() => result.current.change(change));
    rerender({ active: true });
    expect(query).toHaveBeenCalledTimes(requests);
    await act(async () => pending.at(-1)!.resolve(answer(shownTotal)));
    expect(result.current.page.total).toBe(shownTotal);
    // Taken once: a later run asks again.
    act(() => result.current.retry());
    expect(query).toHaveBeenCalledTimes(requests + 1);
  });

  it("a page asked ahead is not taken after a refresh that came before Browse became active", async () => {
    const { result, pending, rerender, query } = mount(false);
    act(() => result.current.askAhead());
    rerender({ active: false, refreshCounter: 1 });
    rerender({ active: true, refreshCounter: 1 });
    expect(query).toHaveBeenCalledTimes(2);
    await act(async () => pending[0].resolve(answer(8)));
    await act(async () => pending[1].resolve(answer(5)));
    expect(result.current.page.total).toBe(5);
  });
});
