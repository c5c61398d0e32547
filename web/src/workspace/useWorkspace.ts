import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import type { Overview, Preferences } from "../bridge/types";
import { saveQueue } from "../lib/saveQueue";
import { readPreference } from "../theme/theme";
import { InstalledRecordsStore } from "../updates/hooks";
import { loadRunner, WorkspaceStore } from "./store";

/**
 * The workspace as the page holds it: the overview with its store, the first load and its retries,
 * the counter that advances after every successful load, and the preferences' save queue.
 *
 * The host keeps favourites per site account, so the overview's favourites are those of the account
 * shown when it was asked for (`account`: a key of the signed-in account, none when nobody is). When the
 * account changes, the favourites of the one before leave the page at once and the overview is read
 * again; until then `favoritesReady` is false, and nothing that sends favourites to the site may run.
 */
export function useWorkspace(desktop: DesktopApi, account: string | null = null) {
  const [overview, setOverview] = useState<Overview | null>(null);
  const overviewRef = useRef<Overview | null>(null);
  overviewRef.current = overview;
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [refreshCounter, setRefreshCounter] = useState(0);
  const accountRef = useRef(account);
  accountRef.current = account;
  // The account whose favourites the page holds; undefined before the first overview.
  const [favoritesOf, setFavoritesOf] = useState<string | null | undefined>(undefined);
  const store = useMemo(() => {
    const askedFor = new WeakMap<Overview, string | null>();
    return new WorkspaceStore(
      async () => {
        const asked = accountRef.current;
        const answer = await desktop.overview();
        askedFor.set(answer, asked);
        return answer;
      },
      (answer) => {
        const asked = askedFor.get(answer) ?? null;
        // An answer for an account no longer shown brings everything but that account's favourites.
        setOverview(asked === accountRef.current ? answer : { ...answer, favorites: [] });
        setFavoritesOf(asked);
      },
    );
  }, [desktop]);
  const runLoad = useMemo(
    () =>
      loadRunner(() => store.read(), {
        start: () => {
          setLoadError(null);
          setLoading(true);
        },
        ready: () => {
          setLoadError(null);
          setRefreshCounter((n) => n + 1);
        },
        error: (failure) => setLoadError(String(failure)),
        settled: () => setLoading(false),
      }),
    [store],
  );
  const refreshed = useCallback(() => setRefreshCounter((n) => n + 1), []);

  useEffect(() => {
    try {
      window.sessionStorage.removeItem("quv.desktop.preview-session");
    } catch {
      // Storage unavailable: nothing to clean.
    }
    void runLoad();
  }, [runLoad]);

  useEffect(() => InstalledRecordsStore.replace(overview?.installed ?? []), [overview?.installed]);

  // Another account: its favourites are read; the first load, still under way, is never cut short.
  const askedAgain = useRef<string | null | undefined>(undefined);
  useEffect(() => {
    if (loading || favoritesOf === account || askedAgain.current === account) return;
    askedAgain.current = account;
    setOverview((current) => (current ? { ...current, favorites: [] } : current));
    // A failed read leaves the list empty until the next read or favourite answer.
    store.read().catch(() => undefined);
  }, [account, favoritesOf, loading, store]);

  /** Puts an answered favourites list in place when it answers for the account shown now. */
  const applyFavorites = useCallback(
    (favorites: string[], answeredFor: string | null) => {
      if (answeredFor !== accountRef.current) return;
      store.invalidate();
      setOverview((current) => (current ? { ...current, favorites } : current));
      setFavoritesOf(answeredFor);
    },
    [store],
  );
  const currentAccount = useCallback(() => accountRef.current, []);

  const reload = useCallback(async () => {
    await store.read();
  }, [store]);

  const savePreferences = useMemo(
    () =>
      saveQueue<Preferences>(
        () => overviewRef.current?.preferences ?? { theme: readPreference(), layout: "grid", target: "" },
        async (values) => {
          const saved = await desktop.preferences(values);
          store.invalidate();
          return saved;
        },
        (saved) => setOverview((current) => (current ? { ...current, preferences: saved } : current)),
      ),
    [desktop, store],
  );

  const favoritesReady = favoritesOf === account;
  return {
    overview,
    overviewRef,
    setOverview,
    store,
    loading,
    loadError,
    refreshCounter,
    refreshed,
    runLoad,
    reload,
    savePreferences,
    favoritesReady,
    applyFavorites,
    currentAccount,
  };
}

export type Workspace = ReturnType<typeof useWorkspace>;
