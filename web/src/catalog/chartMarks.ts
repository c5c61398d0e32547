import type { CatalogPage } from "../bridge/types";

/** What a card of a chart shows in its corner: its place, or the mark of a staff pick that leads the page. */
export type ChartMark = number | "pick";

/**
 * The marks of a page in star order. The live catalog's answer tells each item's place in the site's order: the
 * staff picks that match a search lead its first page whatever the order, unplaced, and get the pick's mark; a row
 * it left out (one that duplicates a leading pick) leaves its place empty, so every other row reads the place its
 * stars gave it on every page. The catalog answered on this computer places each item where it stands.
 */
export function chartMarks(page: Pick<CatalogPage, "items" | "page" | "pageSize" | "places">): ChartMark[] {
  const { places } = page;
  return page.items.map((_, index) => (places ? (places[index] ?? "pick") : page.page * page.pageSize + index + 1));
}
