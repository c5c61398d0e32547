import type { CatalogQuery } from "../bridge/types";
import type { CatalogState } from "../navigation/useCatalogQuery";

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
 * Asks the page a Browse sub-tab will show the moment it is chosen: Browse changes its query only once it has
 * rendered the new sub-tab, and asks only after rendering that query, so the request would wait for two renders.
 */
export function askSubTabAhead(catalog: Pick<CatalogState, "query" | "askAhead">, before: string, subTab: string): void {
  const patch = subTabPatch(before, subTab, catalog.query);
  if (Object.keys(patch).length > 0) catalog.askAhead({ ...catalog.query, ...patch, page: 0 });
}
