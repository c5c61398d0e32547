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
 */
export function useWorkspace(desktop: DesktopApi) {
  const [overview, setOverview] = useState<Overview | null>(null);
  const overviewRef = useRef<Overview | null>(null);
  overviewRef.current = overview;
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [refreshCounter, setRefreshCounter] = useState(0);
  const store = useMemo(() => new WorkspaceStore(() => desktop.overview(), setOverview), [desktop]);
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

  return { overview, overviewRef, setOverview, store, loading, loadError, refreshCounter, refreshed, runLoad, reload, savePreferences };
}

export type Workspace = ReturnType<typeof useWorkspace>;
