import type { CatalogItem } from "../../bridge/types";
import { bilingual, locale } from "../../i18n/language";
import { INITIAL_FILTERS, type SearchFilters } from "./runner";

export type PageEntry = { kind: "page"; id: string; label: string; description: string };
export type ToolEntry = { kind: "tool"; item: CatalogItem };
export type Entry = PageEntry | ToolEntry;

/** The pages the quick search offers, in the order shown. */
export function pageEntries(): PageEntry[] {
  return [
    { kind: "page", id: "agents", label: bilingual("Connected agents", "Bağlı ajanlar"), description: bilingual("Manage install destinations", "Kurulum hedeflerini yönet") },
    { kind: "page", id: "favorites", label: bilingual("Favorites", "Favoriler"), description: bilingual("Open saved tools", "Kaydedilen araçları aç") },
    { kind: "page", id: "installed", label: bilingual("Installed tools", "Kurulu araçlar"), description: bilingual("Manage local installations", "Yerel kurulumları yönet") },
    { kind: "page", id: "support", label: bilingual("Help & support", "Yardım ve destek"), description: bilingual("Write to the QUV team, see your requests", "QUV ekibine yaz, taleplerini gör") },
    { kind: "page", id: "messages", label: bilingual("Messages", "Mesajlar"), description: bilingual("Conversations and message requests", "Sohbetler ve mesaj istekleri") },
    { kind: "page", id: "people", label: bilingual("People", "Kişiler"), description: bilingual("Find people, connections and requests", "Kişileri, bağlantıları ve istekleri bul") },
  ];
}

export function filtersChanged(filters: SearchFilters): boolean {
  return (Object.keys(INITIAL_FILTERS) as (keyof SearchFilters)[]).some((key) => filters[key] !== INITIAL_FILTERS[key]);
}

/** The page entries matching the text (none while a filter is set), then the tools found. */
export function visibleEntries(text: string, filters: SearchFilters, tools: CatalogItem[]): Entry[] {
  const needle = text.trim().toLocaleLowerCase(locale());
  const pages = filtersChanged(filters)
    ? []
    : pageEntries().filter((entry) => `${entry.label} ${entry.description}`.toLocaleLowerCase(locale()).includes(needle));
  return [...pages, ...tools.map((item): ToolEntry => ({ kind: "tool", item }))];
}

/** Moves the highlight one step with wrap-around; from no highlight down goes first and up goes last. */
export function stepHighlight(current: number, count: number, direction: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0 || current >= count) return direction === 1 ? 0 : count - 1;
  return (current + direction + count) % count;
}
