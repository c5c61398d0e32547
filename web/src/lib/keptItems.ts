import type { CatalogItem } from "../bridge/types";

/**
 * A tool as the page keeps it for a page started again: its id, which the new page looks up in the application
 * afresh (the application holds every tool this run has seen), and its name, for the line that says what could
 * not come back when the application no longer knows it. A whole item is never kept: what the page reads back is
 * then only ever what the application answers.
 */
export type KeptItem = { id: string; name: string };

/** Far longer than any tool's id or name; a longer text was not written by the page. */
export const LONGEST_KEPT_TEXT = 1024;

export const isKeptText = (value: unknown): value is string => typeof value === "string" && value.length <= LONGEST_KEPT_TEXT;

export function keptItem(item: CatalogItem): KeptItem {
  return { id: item.id, name: item.name };
}

export function readKeptItem(value: unknown): KeptItem | null {
  const { id, name } = (value !== null && typeof value === "object" ? value : {}) as { id?: unknown; name?: unknown };
  return isKeptText(id) && id.trim() !== "" && isKeptText(name) ? { id, name } : null;
}

/** What the line calls a kept tool that cannot come back: its name, else its id, else `fallback`. */
export function keptItemName(value: unknown, fallback: string): string {
  const { id, name } = (value !== null && typeof value === "object" ? value : {}) as { id?: unknown; name?: unknown };
  if (isKeptText(name) && name.trim()) return name;
  return isKeptText(id) && id.trim() ? id : fallback;
}

/**
 * Looks each kept tool up in the application, once per id; those it does not know (or cannot answer for) are
 * left out of the answer.
 */
export async function findKeptItems(items: readonly KeptItem[], find: (id: string) => Promise<CatalogItem | undefined>): Promise<Map<string, CatalogItem>> {
  const ids = [...new Set(items.map((item) => item.id))];
  const answers = await Promise.all(ids.map((id) => find(id).then((found) => (found?.id === id ? found : undefined), () => undefined)));
  const found = new Map<string, CatalogItem>();
  ids.forEach((id, index) => {
    const item = answers[index];
    if (item) found.set(id, item);
  });
  return found;
}
