import { useEffect, useState } from "react";
import type { ViewId } from "../navigation/views";

/** The others mount this long after the workspace shows even when the first view is never ready. */
export const MOUNT_ALL_LATEST_MS = 10_000;

/**
 * Which views the workspace renders. Every view loads its own data as soon as it mounts, so mounting all of
 * them with the first workspace puts some forty requests and the rendering of every screen in front of the
 * first cards. The shown view mounts at once; the others follow once the first view has what it waits for
 * (`firstViewReady`) and has been painted, or after `MOUNT_ALL_LATEST_MS`, so that a later first open still
 * finds them loaded. A mounted view stays mounted while the workspace shows; leaving it (signing out) starts
 * over.
 */
export function useMountedViews(workspaceShown: boolean, shown: ViewId | null, firstViewReady: boolean): (view: ViewId) => boolean {
  const [visited, setVisited] = useState<ReadonlySet<ViewId>>(() => new Set());
  const [all, setAll] = useState(false);

  useEffect(() => {
    if (workspaceShown) return;
    setVisited((before) => (before.size === 0 ? before : new Set()));
    setAll(false);
  }, [workspaceShown]);

  useEffect(() => {
    if (workspaceShown && shown) setVisited((before) => (before.has(shown) ? before : new Set(before).add(shown)));
  }, [workspaceShown, shown]);

  useEffect(() => {
    if (all || !workspaceShown) return;
    // Effects run once the ready view has been committed; the timer lets the browser paint it first.
    const timer = window.setTimeout(() => setAll(true), firstViewReady ? 0 : MOUNT_ALL_LATEST_MS);
    return () => window.clearTimeout(timer);
  }, [all, workspaceShown, firstViewReady]);

  return (view) => all || view === shown || visited.has(view);
}
