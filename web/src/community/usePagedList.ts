import { useCallback, useEffect, useRef, useState } from "react";
import { toSiteError, type SiteError } from "../site/errors";
import type { Paged } from "../site/communityModels";

type ListState<T> = {
  items: T[];
  next: string | null;
  loading: boolean;
  /** The items on screen belong to an earlier key while a new one loads. */
  stale: boolean;
  error: SiteError | null;
  moreError: SiteError | null;
  loadingMore: boolean;
};

/**
 * A list read page by page: the first page loads whenever the key changes (the old items stay,
 * marked stale), "more" appends the next page without repeating ids, and an answer that belongs to
 * an earlier key or load is ignored.
 */
export function usePagedList<T extends { id: string }>(key: string, load: (before: string | null) => Promise<Paged<T>>, enabled = true) {
  const [state, setState] = useState<ListState<T>>({ items: [], next: null, loading: enabled, stale: false, error: null, moreError: null, loadingMore: false });
  const generation = useRef(0);
  const loader = useRef(load);
  loader.current = load;
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    if (!enabled) return;
    const mine = ++generation.current;
    setState((current) => ({ ...current, loading: true, stale: current.items.length > 0, error: null, moreError: null, loadingMore: false }));
    loader.current(null).then(
      (page) => {
        if (mine !== generation.current) return;
        setState({ items: dedupe([], page.items ?? []), next: page.next ?? null, loading: false, stale: false, error: null, moreError: null, loadingMore: false });
      },
      (failure: unknown) => {
        if (mine !== generation.current) return;
        setState((current) => ({ ...current, loading: false, stale: false, error: toSiteError(failure) }));
      },
    );
    return () => {
      generation.current++;
    };
  }, [key, enabled, attempt]);

  const now = useRef(state);
  now.current = state;
  const more = useCallback(() => {
    const current = now.current;
    if (!current.next || current.loadingMore || current.loading) return;
    const mine = generation.current;
    setState((latest) => ({ ...latest, loadingMore: true, moreError: null }));
    loader.current(current.next).then(
      (page) => {
        if (mine !== generation.current) return;
        setState((latest) => ({ ...latest, items: dedupe(latest.items, page.items ?? []), next: page.next ?? null, loadingMore: false }));
      },
      (failure: unknown) => {
        if (mine !== generation.current) return;
        setState((latest) => ({ ...latest, loadingMore: false, moreError: toSiteError(failure) }));
      },
    );
  }, []);

  /** Drops one item, for example after the viewer answered an invitation. */
  const remove = useCallback((id: string) => setState((current) => ({ ...current, items: current.items.filter((item) => item.id !== id) })), []);

  return { ...state, more, remove, retry: () => setAttempt((n) => n + 1), retryMore: more, canMore: !!state.next && !state.moreError };
}

function dedupe<T extends { id: string }>(items: T[], page: T[]): T[] {
  const seen = new Set(items.map((item) => item.id));
  const out = [...items];
  for (const item of page) {
    if (seen.has(item.id)) continue;
    seen.add(item.id);
    out.push(item);
  }
  return out;
}
