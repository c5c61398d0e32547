import type { CatalogItem } from "../desktop/types";
import picksJson from "./builtInPicks.json";

/** The front end's copy of the staff picks, in the order of the compiled-in list. */
export const BUILT_IN_PICKS: { items: CatalogItem[] } = { items: picksJson as unknown as CatalogItem[] };

/** Looks a pick up by key: trimmed, with a leading "quv-pick:" or "p:" removed, compared with the pick id. */
export function findPick(key: string, picks: CatalogItem[] = BUILT_IN_PICKS.items): CatalogItem | undefined {
  const slug = key.trim().replace(/^(quv-pick:|p:)/, "");
  return picks.find((item) => item.pick?.id === slug);
}
