import type { CatalogItem, CatalogPage } from "../../bridge/types";
import { hostAnswer } from "./check";
import * as written from "./written/catalog";

/** Browse's first page as the site's live catalog answers it (staff picks first). */
export const livePage: CatalogPage = hostAnswer<CatalogPage>()(written.livePage);
/** Top charts with "pdf" typed: the staff picks that match the search lead, then the site's rows by stars. */
export const chartSearchPage: CatalogPage = hostAnswer<CatalogPage>()(written.chartSearchPage);
/** A site item of that page, as get_item answers it. */
export const liveItem: CatalogItem = hostAnswer<CatalogItem>()(written.liveItem);
/** The same item with the install recipe that resolve_catalog_item finds for it. */
export const resolvedItem: CatalogItem = hostAnswer<CatalogItem>()(written.resolvedItem);
/** The favourites page once that site item is a favourite; it is answered on this computer. */
export const favoritesPage: CatalogPage = hostAnswer<CatalogPage>()(written.favoritesPage);
