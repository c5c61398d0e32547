import { useEffect, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem } from "../bridge/types";
import { DEFAULT_QUERY } from "../navigation/views";
import { onePer } from "../lib/onePer";

type Caches = { charts: Map<string, Promise<CatalogItem[]>>; slugs: Map<string, Promise<CatalogItem | null>> };

/** Kept for the page's life, per command layer. */
const cachesOf = onePer((_desktop: DesktopApi): Caches => ({ charts: new Map(), slugs: new Map() }));

/** One chart list per (kind, sort) for the page; a failed request is forgotten so the next use asks again. */
export function chartList(desktop: DesktopApi, kind: string, sort: string): Promise<CatalogItem[]> {
  const { charts } = cachesOf(desktop);
  const key = `${kind}:${sort}`;
  let answer = charts.get(key);
  if (!answer) {
    answer = desktop.query({ ...DEFAULT_QUERY, kind, onlyReady: sort === "recommended", favoritesOnly: false, sort, page: 0, pageSize: 60 }).then((page) => page.items);
    answer.catch(() => charts.delete(key));
    charts.set(key, answer);
  }
  return answer;
}

export function forgetChart(desktop: DesktopApi, kind: string, sort: string): void {
  cachesOf(desktop).charts.delete(`${kind}:${sort}`);
}

export type ChartState = { items: CatalogItem[] | null; failed: boolean; retry: () => void };

export function useChartList(desktop: DesktopApi, kind: string, sort: string, active: boolean): ChartState {
  const [state, setState] = useState<{ items: CatalogItem[] | null; failed: boolean }>({ items: null, failed: false });
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    if (!active) return;
    let live = true;
    setState((current) => (current.failed ? { items: null, failed: false } : current));
    chartList(desktop, kind, sort).then(
      (items) => live && setState({ items, failed: false }),
      () => live && setState({ items: null, failed: true }),
    );
    return () => {
      live = false;
    };
  }, [desktop, kind, sort, active, attempt]);
  return {
    ...state,
    retry: () => {
      forgetChart(desktop, kind, sort);
      setState({ items: null, failed: false });
      setAttempt((n) => n + 1);
    },
  };
}

const PICK_PREFIX = /^(?:quv-pick:|p:)/;

/**
 * A free set's slug as a catalog item: a staff pick's item read again, else the catalog's entry for the
 * slug, else nothing. Resolved once per slug for the page; a failed search is forgotten.
 */
export function resolveSlug(desktop: DesktopApi, slug: string, featured: CatalogItem[]): Promise<CatalogItem | null> {
  const { slugs } = cachesOf(desktop);
  let answer = slugs.get(slug);
  if (answer) return answer;
  const pickId = slug.replace(PICK_PREFIX, "");
  const pick = featured.find((item) => item.pick?.id === pickId);
  if (pick) {
    answer = desktop.item(pick.id).then(
      (item) => item ?? pick,
      () => pick,
    );
  } else {
    answer = desktop.query({ ...DEFAULT_QUERY, search: slug, kind: "all", onlyReady: false, favoritesOnly: false, sort: "recommended", page: 0, pageSize: 12 }).then((page) => {
      const lower = slug.toLowerCase();
      return page.items.find((item) => item.id === `quv-live:${slug}`) ?? page.items.find((item) => item.name.toLowerCase() === lower) ?? null;
    });
    answer = answer.catch(() => {
      slugs.delete(slug);
      return null;
    });
  }
  slugs.set(slug, answer);
  return answer;
}
