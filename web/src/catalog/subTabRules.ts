import type { CatalogQuery } from "../bridge/types";
import type { CatalogState } from "../navigation/useCatalogQuery";
import { DEFAULT_QUERY } from "../navigation/views";

/**
 * What moving from one Browse sub-tab to another changes in the query: the charts sort by stars and start at
 * their first place, favourites show only favourites.
 */
export function subTabPatch(before: string, subTab: string, query: CatalogQuery): Partial<CatalogQuery> {
  const patch: Partial<CatalogQuery> = {};
  if (subTab === "top" && query.sort !== "stars") patch.sort = "stars";
  // Browse may already sort by stars on a later page; the chart's ranks still begin at #1.
  if (subTab === "top" && before !== "top" && query.page !== 0) patch.page = 0;
  if (before === "top" && subTab !== "top" && query.sort === "stars") patch.sort = "recommended";
  if (before === "favorites" && query.favoritesOnly) patch.favoritesOnly = false;
  if (subTab === "favorites" && !query.favoritesOnly) patch.favoritesOnly = true;
  return patch;
}

/**
 * Where an entry into Browse from elsewhere lands, and what its sub-tab adds to the query asked. An entry that
 * asks for nothing (the dock's Browse, Home, another view) comes back to the sub-tab the user left; one that asks
 * for a list shows it on the sub-tab it belongs to: favourites on Favorites, the star order on Top charts,
 * anything else on Today. The sub-tab's own rules then hold for the fresh query, so the tab, its heading and the
 * list always agree: Top charts in star order, Favorites with only favourites.
 */
export function browseEntry(kept: string, asked: Partial<CatalogQuery>): { subTab: string; patch: Partial<CatalogQuery> } {
  const asks = (Object.keys(asked) as (keyof CatalogQuery)[]).some((key) => asked[key] !== undefined && asked[key] !== DEFAULT_QUERY[key]);
  const subTab = asked.favoritesOnly ? "favorites" : asked.sort === "stars" ? "top" : asks ? "today" : kept;
  const patch = subTabPatch("", subTab, { ...DEFAULT_QUERY, ...asked });
  return { subTab, patch };
}

/**
 * Asks the page a Browse sub-tab will show the moment it is chosen: Browse changes its query only once it has
 * rendered the new sub-tab, and asks only after rendering that query, so the request would wait for two renders.
 */
export function askSubTabAhead(catalog: Pick<CatalogState, "query" | "askAhead">, before: string, subTab: string): void {
  const patch = subTabPatch(before, subTab, catalog.query);
  if (Object.keys(patch).length > 0) catalog.askAhead({ ...catalog.query, ...patch, page: 0 });
}
