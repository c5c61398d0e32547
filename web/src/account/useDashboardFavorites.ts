import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Overview } from "../bridge/types";
import { useAccountList } from "../site/accountList";
import type { SiteCommands } from "../site/commands";
import { errorText, toSiteError } from "../site/errors";
import type { SessionStoreImpl } from "../site/session";
import { favoriteRows, knownItem, type FavoriteRow } from "./dashboard";
import type { ShelfItem } from "../site/models";
import { dashboardMerge, readShelf } from "./shelfSync";

/** Unknown favourites whose details are asked for at once. */
const DETAILS_AT_ONCE = 60;

type Inputs = {
  site: Pick<SiteCommands, "siteShelf" | "siteShelfAdd" | "siteShelfRemove">;
  desktop: DesktopApi;
  store: SessionStoreImpl;
  signedIn: boolean;
  email: string | undefined;
  overview: Overview | null;
  /** The overview's favourites are not yet the signed-in account's own. */
  favoritesPending?: boolean;
  toggleFavorite: (id: string) => Promise<void>;
};

/**
 * The dashboard's favourites: the workspace's and the site shelf's, merged once per page, with the
 * details of unknown ones read from the catalog, and their removal from both.
 */
export function useDashboardFavorites({ site, desktop, store, signedIn, email, overview, favoritesPending, toggleFavorite }: Inputs) {
  const [removed, setRemoved] = useState<ReadonlySet<string>>(new Set());
  const [removing, setRemoving] = useState<string | null>(null);
  const [removeError, setRemoveError] = useState<string | null>(null);
  const [fetched, setFetched] = useState<ReadonlyMap<string, CatalogItem | null>>(new Map());
  const asked = useRef(new Set<string>());
  const merged = useRef(false);

  const shelf = useAccountList(useCallback(async () => readShelf(await site.siteShelf()), [site]), (items: ShelfItem[]) => items.length === 0, store);
  const favorites = useMemo(() => overview?.favorites ?? [], [overview]);

  useEffect(() => {
    if (merged.current || !signedIn || !email || favoritesPending || shelf.status !== "ready" || !shelf.data) return;
    merged.current = true;
    void dashboardMerge(email, favorites, shelf.data, site).then((reload) => reload && shelf.reload());
  }, [signedIn, email, favoritesPending, shelf.status, shelf.data, favorites, site, shelf]);

  const details = useCallback(
    (id: string) => {
      const record = overview?.installed.find((entry) => entry.itemId === id);
      const featured = overview?.featured.find((item) => item.id === id) ?? fetched.get(id) ?? undefined;
      if (featured) return knownItem(featured);
      if (record) return { name: record.name, kind: record.type };
      return undefined;
    },
    [overview, fetched],
  );

  const rows = favoriteRows(favorites, shelf.data ?? [], overview?.installed ?? [], details, removed);

  useEffect(() => {
    const unknown = rows
      .map((row) => row.appId)
      .filter((id): id is string => id !== null && !asked.current.has(id) && details(id) === undefined)
      .slice(0, DETAILS_AT_ONCE);
    for (const id of unknown) {
      asked.current.add(id);
      desktop.item(id).then(
        (item) => setFetched((current) => new Map(current).set(id, (item as CatalogItem | null) ?? null)),
        () => setFetched((current) => new Map(current).set(id, null)),
      );
    }
  }, [rows.map((row) => row.appId).join(" "), desktop, details]); // eslint-disable-line react-hooks/exhaustive-deps

  /** Takes a row off the workspace's favourites and, signed in, off the shelf. */
  const removeRow = async (row: FavoriteRow) => {
    setRemoving(row.key);
    setRemoveError(null);
    setRemoved((current) => new Set(current).add(row.key));
    try {
      if (row.appId && favorites.includes(row.appId)) await toggleFavorite(row.appId);
      if (signedIn && row.slug && row.origin !== "app") {
        await site.siteShelfRemove(row.slug);
        shelf.reload();
      }
    } catch (failure) {
      const error = toSiteError(failure);
      setRemoveError(error.kind === "internal" && error.message ? error.message : errorText(error));
    } finally {
      setRemoving(null);
    }
  };

  return { shelf, rows, removing, removeError, removeRow };
}

export type DashboardFavorites = ReturnType<typeof useDashboardFavorites>;
