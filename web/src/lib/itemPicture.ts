import type { CatalogItem } from "../bridge/types";

/**
 * The name an item's picture is drawn from, the same on its card, its sheet, its page and in the install
 * queue: the owner of its repository, else its author, else its own name. Only what a listing already
 * tells counts: a site item's skills-registry recipe names its owner only once the item is resolved, and
 * the picture must not change then, nor differ between a place that holds the resolved item and one that
 * still holds the listed one.
 */
export function itemPictureName(item: Pick<CatalogItem, "author" | "repo" | "name">): string {
  const owner = item.repo.includes("/") ? item.repo.split("/")[0] : "";
  return owner || item.author.trim() || item.name;
}
