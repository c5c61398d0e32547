import { formatPlus } from "../i18n/format";

/** Type counts per (origin, kind), kept for the life of the page. */
export const typeCounts = new Map<string, { value: number; capped: boolean }>();

export function countText(value: number, capped: boolean): string {
  return formatPlus(value, capped);
}

/** How many tools the catalog holds: the live catalog's own count once Browse has shown it, else `local`. */
export function catalogSize(local: number): string {
  const live = typeCounts.get("live:all");
  return live ? countText(live.value, live.capped) : countText(local, false);
}
