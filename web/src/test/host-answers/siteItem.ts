import type { CatalogItem } from "../../bridge/types";
import { hostAnswer } from "./check";
import * as written from "./written/siteItem";

/** An item whose source is its page on the site, as the site's row lists it: no repository, publisher or recipe. */
export const listed: CatalogItem = hostAnswer<CatalogItem>()(written.listed);
/** The same item once resolve_catalog_item found its recipe on the skills registry. */
export const resolved: CatalogItem = hostAnswer<CatalogItem>()(written.resolved);
/** The row met again: the recipe found before, the site's page still its source. */
export const listedAgain: CatalogItem = hostAnswer<CatalogItem>()(written.listedAgain);
