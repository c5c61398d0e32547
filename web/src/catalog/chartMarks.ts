import type { CatalogPage } from "../bridge/types";
import { isStaffPick } from "../picks/picks";

/** What a card of a chart shows in its corner: its place, or the mark of a staff pick that leads the page. */
export type ChartMark = number | "pick";

/**
 * The marks of a page in star order. The site's live catalog puts the staff picks that match a search in
 * front of its first page whatever the order, so they were not placed by stars: they get the pick's mark,
 * and the places count from #1 at the first item the stars placed. Later pages and the catalog answered on
 * this computer hold no leading picks; a pick among them stands where its stars put it.
 */
export function chartMarks(page: Pick<CatalogPage, "items" | "page" | "pageSize" | "origin">): ChartMark[] {
  const ahead = page.origin === "live" && page.page === 0 ? leadingPicks(page) : 0;
  return page.items.map((_, index) => (index < ahead ? "pick" : page.page * page.pageSize + index - ahead + 1));
}

function leadingPicks({ items }: Pick<CatalogPage, "items">): number {
  const firstPlaced = items.findIndex((item) => !isStaffPick(item));
  return firstPlaced < 0 ? items.length : firstPlaced;
}
