import { useCallback, useEffect, useRef } from "react";
import type { DesktopApi } from "../desktop/api";
import { errorText, isOutOfReach } from "../site/errors";
import type { SessionState, SessionStoreImpl } from "../site/session";
import type { Workspace } from "../workspace/useWorkspace";
import { isLiveId } from "../lib/liveId";
import { mergeAtSignIn, mergeToasts, mirrorToggle, type ShelfSite } from "./shelfSync";

type Inputs = {
  desktop: DesktopApi;
  site: ShelfSite;
  session: SessionState;
  sessionStore: Pick<SessionStoreImpl, "snapshot">;
  workspace: Pick<Workspace, "overview" | "overviewRef" | "setOverview" | "store">;
  showToast: (text: string, error?: boolean) => void;
};

/**
 * The favourites of the workspace kept in step with the signed-in account's shelf on the site: a
 * toggle is mirrored to the shelf, and the two lists are merged once per address at sign-in.
 */
export function useShelfFavorites({ desktop, site, session, sessionStore, workspace, showToast }: Inputs) {
  const { overview, overviewRef, setOverview, store } = workspace;

  const toggleFavorite = useCallback(
    async (id: string) => {
      const wasFavorite = overviewRef.current?.favorites.includes(id) ?? false;
      const apply = (favorites: string[]) => {
        store.invalidate();
        setOverview((current) => (current ? { ...current, favorites } : current));
      };
      try {
        apply(await desktop.favorite(id));
      } catch (failure) {
        showToast(String(failure), true);
        return;
      }
      const state = sessionStore.snapshot();
      if (!state.user || isOutOfReach(state.error) || !isLiveId(id)) return;
      const error = await mirrorToggle(id, wasFavorite, site);
      if (!error) return;
      try {
        apply(await desktop.favorite(id));
      } catch {
        // The local list keeps the change; the toast below says why the shelf did not follow.
      }
      showToast(errorText(error), true);
    },
    [desktop, site, sessionStore, store, showToast, overviewRef, setOverview],
  );

  // Once per signed-in address and page: the local favourites go to the site shelf and the shelf's
  // desktop items come back as favourites. A failed merge is forgotten, so the next change tries again.
  const mergeTried = useRef(new Set<string>());
  const mergeEmail = session.status === "signed-in" ? (session.user?.email ?? "") : "";
  const mergeOffline = isOutOfReach(session.error);
  useEffect(() => {
    const current = overviewRef.current;
    if (!mergeEmail || mergeOffline || !current) return;
    const key = mergeEmail.toLowerCase();
    if (mergeTried.current.has(key)) return;
    mergeTried.current.add(key);
    mergeAtSignIn(mergeEmail, current.favorites, site, (ids) => desktop.addFavorites(ids)).then(
      (result) => {
        if (!result) return;
        store.invalidate();
        setOverview((latest) => (latest ? { ...latest, favorites: result.favorites } : latest));
        for (const toast of mergeToasts(result)) showToast(toast.text, toast.error);
      },
      () => {
        mergeTried.current.delete(key);
      },
    );
  }, [mergeEmail, mergeOffline, overview, site, desktop, store, showToast, overviewRef, setOverview]);

  return toggleFavorite;
}
