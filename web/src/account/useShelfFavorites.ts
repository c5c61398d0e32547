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
  workspace: Pick<Workspace, "overview" | "overviewRef" | "favoritesReady" | "applyFavorites" | "currentAccount">;
  showToast: (text: string, error?: boolean) => void;
};

/**
 * The favourites of the workspace kept in step with the signed-in account's shelf on the site: a
 * toggle is mirrored to the shelf, and the two lists are merged once per address at sign-in, once
 * the workspace holds that account's own favourites.
 */
export function useShelfFavorites({ desktop, site, session, sessionStore, workspace, showToast }: Inputs) {
  const { overview, overviewRef, favoritesReady, applyFavorites, currentAccount } = workspace;

  const toggleFavorite = useCallback(
    async (id: string) => {
      const wasFavorite = overviewRef.current?.favorites.includes(id) ?? false;
      // The host answers the list of the account signed in when it was asked.
      const account = currentAccount();
      const apply = (favorites: string[]) => applyFavorites(favorites, account);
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
    [desktop, site, sessionStore, showToast, overviewRef, applyFavorites, currentAccount],
  );

  // Once per signed-in address and page: the local favourites go to the site shelf and the shelf's
  // desktop items come back as favourites. A failed merge is forgotten, so the next change tries again.
  const mergeTried = useRef(new Set<string>());
  const mergeEmail = session.status === "signed-in" ? (session.user?.email ?? "") : "";
  const mergeOffline = isOutOfReach(session.error);
  useEffect(() => {
    const current = overviewRef.current;
    // Favourites another account marked must never reach this account's shelf: the merge waits for its own.
    if (!mergeEmail || mergeOffline || !current || !favoritesReady) return;
    const key = mergeEmail.toLowerCase();
    if (mergeTried.current.has(key)) return;
    mergeTried.current.add(key);
    const account = currentAccount();
    mergeAtSignIn(mergeEmail, current.favorites, site, (ids) => desktop.addFavorites(ids)).then(
      (result) => {
        if (!result) return;
        applyFavorites(result.favorites, account);
        for (const toast of mergeToasts(result)) showToast(toast.text, toast.error);
      },
      () => {
        mergeTried.current.delete(key);
      },
    );
  }, [mergeEmail, mergeOffline, overview, favoritesReady, site, desktop, showToast, overviewRef, applyFavorites, currentAccount]);

  return toggleFavorite;
}
