import type { CatalogItem } from "../bridge/types";

/**
 * Who publishes an item, as far as its record says: its author, else the owner its skills-registry recipe
 * names, else the owner part of its repository; empty when the record names none. A site item without a
 * repository arrives with an empty author, and its recipe may still name the publisher.
 */
export function itemPublisher(item: Pick<CatalogItem, "author" | "repo" | "install">): string {
  const author = item.author.trim();
  if (author) return author;
  const owner = item.install?.provider === "clawhub" ? item.install.owner : undefined;
  if (typeof owner === "string" && owner.trim()) return owner.trim();
  return item.repo.includes("/") ? item.repo.split("/")[0] : "";
}
