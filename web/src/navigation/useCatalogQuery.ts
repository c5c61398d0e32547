import { startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import type { CatalogPage, CatalogQuery } from "../bridge/types";
import { DEFAULT_QUERY } from "./views";
import { useKeptWhileSame } from "../lib/useKeptWhileSame";
import { SearchText } from "./searchText";
import { useSteady } from "../lib/useSteady";
import { lastKeyLateness } from "../ui/keyLateness";

export const SEARCH_DEBOUNCE_MS = 200;

const FIRST_PAGE: CatalogPage = { items: [], total: 0, page: 0, pageSize: 12 };

export function sameQuery(a: CatalogQuery | null, b: CatalogQuery | null): boolean {
  if (!a || !b) return a === b;
  return (Object.keys(DEFAULT_QUERY) as (keyof CatalogQuery)[]).every((key) => a[key] === b[key]);
}

type Inputs = {
  desktop: DesktopApi;
  /** Browse is the view and an account identity exists. */
  active: boolean;
  identity: string;
  refreshCounter: number;
  favorites: readonly string[];
};

/**
 * The Browse query: a typed search is asked 200 ms after the last key, later by as much as that key reached the page
 * late, and reaches the query together with its answer; every other change reaches the query at once. Every run is
 * numbered and only the latest run's answer or failure applies; the previous results stay while a new one loads.
 */
export function useCatalogQuery({ desktop, active, identity, refreshCounter, favorites }: Inputs) {
  const [latestQuery, setQuery] = useState<CatalogQuery>(DEFAULT_QUERY);
  // The typed search reaches the query as a transition, and while it waits every other render builds the query
  // anew from the changes made meanwhile: the runs, the peek and the sub-tab rules follow its content.
  const query = useKeptWhileSame(latestQuery, sameQuery);
  // What the search field holds; a key renders nothing here until the text reaches the query.
  const [search] = useState(() => new SearchText());
  /** Puts a search text into the field from elsewhere, at once. */
  const setSearchText = useCallback((text: string) => search.set(text), [search]);
  const [page, setPage] = useState<CatalogPage>(FIRST_PAGE);
  const [shownQuery, setShownQuery] = useState<CatalogQuery | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState("");
  const [retries, setRetries] = useState(0);
  const [checked, setChecked] = useState<ReadonlySet<string>>(new Set());
  const runs = useRef(0);
  // A first page asked before Browse is active (at sign-in, ahead of the workspace's first render); the next
  // run takes it instead of asking again, unless the query or anything that refreshes the page changed since.
  const ahead = useRef<{ query: CatalogQuery; refreshCounter: number; favoritesKey: string; answer: Promise<CatalogPage> } | null>(null);
  // The latest run's outcome, kept while the field holds another text than the one it was asked for: keys typed
  // after a pause are still coming, and a query for the whole text follows them. Drawing the results of a text the
  // field has left would hold those keys back on a busy machine; the outcome shows once the field holds its text
  // again, and goes when a newer run starts.
  const parked = useRef<{ search: string; show: () => void } | null>(null);

  // The query as last rendered, and the inputs of its runs, for a typed search to build on.
  const rendered = useRef({ query, active, refreshCounter, favoritesKey: "" });
  // The query and inputs a typed search's answer was shown for: the run its render starts takes that answer.
  const answered = useRef<{ query: CatalogQuery; refreshCounter: number; favoritesKey: string } | null>(null);
  // A typed search asked and not yet answered.
  const asking = useRef<{ search: string; run: number } | null>(null);

  useEffect(() => {
    let timer = 0;
    const toQuery = (text: string) => startTransition(() => setQuery((current) => (current.search === text ? current : { ...current, search: text, page: 0 })));
    // A typed search is asked without rendering anything: the page under the field changes once, when the answer
    // is in and the field still holds its text (results, search chip, Today's landing and counts in one render),
    // so that on a busy machine no render comes between keys still on their way.
    const ask = (text: string) => {
      const { active: shown, refreshCounter: counter, favoritesKey: key } = rendered.current;
      // The query builds on the one in force once the render of an earlier answer, if one is on its way, is done: a
      // field emptied while that render waits still asks for its empty text.
      const base = answered.current?.query ?? rendered.current.query;
      // Nothing new to ask: the query holds the text, or its request is under way.
      if (base.search === text || asking.current?.search === text) return;
      if (!shown) return toQuery(text);
      const run = ++runs.current;
      const sent = { ...base, search: text, page: 0 };
      asking.current = { search: text, run };
      parked.current = null;
      const show = (outcome: () => void) => {
        if (asking.current?.run === run) asking.current = null;
        if (run !== runs.current) {
          // Another run started meanwhile (a refresh, a retry): the text still has to reach the query.
          if (search.text() === text && rendered.current.query.search !== text && asking.current?.search !== text) toQuery(text);
          return;
        }
        const render = () => {
          answered.current = { query: sent, refreshCounter: counter, favoritesKey: key };
          startTransition(() => {
            setQuery(sent);
            setShownQuery(sent);
            setLoading(false);
            outcome();
          });
        };
        if (search.text() === text) render();
        else parked.current = { search: text, show: render };
      };
      desktop.query(sent).then(
        (answer) =>
          show(() => {
            setPage(answer);
            setError("");
          }),
        (failure: unknown) =>
          show(() => {
            setError(String(failure));
            setPage({ items: [], total: 0, page: 0, pageSize: sent.pageSize });
          }),
      );
    };
    const stop = search.subscribe((typed) => {
      window.clearTimeout(timer);
      const text = search.text();
      const waiting = parked.current;
      if (waiting && waiting.search === text) {
        parked.current = null;
        waiting.show();
      }
      // Keys that reach the page late come in bursts: the pause that lets the text reach the query is counted on
      // the keys' own clock, or the query would start between keys still on their way. A text set from elsewhere
      // (a click) reaches the query at once, which shows it as updating.
      timer = window.setTimeout(() => (typed ? ask(text) : toQuery(text)), SEARCH_DEBOUNCE_MS + (typed ? lastKeyLateness() : 0));
    });
    return () => {
      stop();
      window.clearTimeout(timer);
    };
  }, [search, desktop]);

  const stale = shownQuery !== null && !sameQuery(query, shownQuery);
  const favoritesKeyOf = useCallback((of: CatalogQuery) => (of.favoritesOnly ? favorites.join("\n") : ""), [favorites]);
  const favoritesKey = favoritesKeyOf(query);
  useLayoutEffect(() => {
    rendered.current = { query, active, refreshCounter, favoritesKey };
  });
  useEffect(() => {
    const shown = answered.current;
    answered.current = null;
    // The render of a typed search's answer brought this query: its run is done.
    if (active && shown && sameQuery(shown.query, query) && shown.refreshCounter === refreshCounter && shown.favoritesKey === favoritesKey) return;
    parked.current = null;
    if (!active) {
      runs.current += 1;
      setLoading(false);
      return;
    }
    const mine = ++runs.current;
    const sent = query;
    const early = ahead.current;
    ahead.current = null;
    // A new query already shows as updating (the page shown answers another query); marking it loading as well
    // would draw the workspace once more in a render that no key can interrupt.
    if (!stale) setLoading(true);
    const fresh = early && sameQuery(early.query, sent) && early.refreshCounter === refreshCounter && early.favoritesKey === favoritesKey;
    // An answer's cards render as a transition: a key typed meanwhile goes first.
    const show = (outcome: () => void) => {
      if (mine !== runs.current) return;
      const render = () => startTransition(outcome);
      if (search.text() === sent.search) render();
      else parked.current = { search: sent.search, show: render };
    };
    (fresh ? early.answer : desktop.query(sent)).then(
      (answer) =>
        show(() => {
          setPage(answer);
          setError("");
          setShownQuery(sent);
          setLoading(false);
        }),
      (failure: unknown) =>
        show(() => {
          setError(String(failure));
          setPage({ items: [], total: 0, page: 0, pageSize: sent.pageSize });
          setShownQuery(sent);
          setLoading(false);
        }),
    );
  }, [desktop, search, active, identity, query, refreshCounter, retries, favoritesKey]);

  /**
   * Merges a change into the query, with the text the field holds (a search typed just before a click is asked with
   * it, in one run); every change but paging starts again at page 0.
   */
  const change = useCallback((patch: Partial<CatalogQuery>) => setQuery((current) => ({ ...current, search: search.text(), ...patch, page: 0 })), [search]);
  const goToPage = useCallback((n: number) => setQuery((current) => ({ ...current, page: n })), []);
  const clearFilters = useCallback(
    () => setQuery((current) => ({ ...current, search: search.text(), kind: "all", category: "", author: "", tag: "", onlyReady: false, favoritesOnly: false, page: 0 })),
    [search],
  );
  const clearAll = useCallback(() => {
    setSearchText("");
    setQuery((current) => ({ ...current, search: "", kind: "all", category: "", author: "", tag: "", onlyReady: false, favoritesOnly: false, page: 0 }));
  }, [setSearchText]);
  /** Entry into Browse from elsewhere: the defaults, the alias's filters, then the overrides. */
  const enter = useCallback((base: Partial<CatalogQuery>, overrides: Partial<CatalogQuery> = {}) => {
    setSearchText(typeof overrides.search === "string" ? overrides.search : "");
    setQuery({ ...DEFAULT_QUERY, ...base, ...overrides });
    setChecked(new Set());
  }, [setSearchText]);
  const retry = useCallback(() => setRetries((n) => n + 1), []);
  /** Asks for the page of the current query (or of the one about to be set) now, for Browse's next run to take. */
  const askAhead = useCallback(
    (next: CatalogQuery = query) => {
      const answer = desktop.query(next);
      // Its failure is the taking run's to show; an untaken one must not surface as unhandled.
      answer.catch(() => undefined);
      ahead.current = { query: next, refreshCounter, favoritesKey: favoritesKeyOf(next), answer };
    },
    [desktop, query, refreshCounter, favoritesKeyOf],
  );
  /** Replaces an item of the shown page (a resolved recipe). */
  const replaceItem = useCallback(
    (item: CatalogPage["items"][number]) =>
      setPage((current) => (current.items.some((entry) => entry.id === item.id) ? { ...current, items: current.items.map((entry) => (entry.id === item.id ? item : entry)) } : current)),
    [],
  );

  const toggleCheck = useCallback(
    (id: string) =>
      setChecked((current) => {
        const next = new Set(current);
        if (!next.delete(id)) next.add(id);
        return next;
      }),
    [],
  );
  const clearChecked = useCallback(() => setChecked(new Set()), []);

  // The same object while the query and its answer stay as they are.
  return useSteady(
    { query, search, page, shownQuery, error, loading, updating: loading || stale, stale, checked },
    { setSearchText, change, goToPage, clearFilters, clearAll, enter, retry, askAhead, replaceItem, toggleCheck, clearChecked },
  );
}

export type CatalogState = ReturnType<typeof useCatalogQuery>;
