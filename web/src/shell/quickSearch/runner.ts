import type { CatalogItem } from "../../bridge/types";

export type SearchResult =
  | { status: "loading"; text: string }
  | { status: "ready"; text: string; items: CatalogItem[] }
  | { status: "error"; text: string; message: string };

export type SearchFilters = { kind: "all" | "skill" | "mcp"; onlyReady: boolean; favoritesOnly: boolean };

export const INITIAL_FILTERS: SearchFilters = { kind: "all", onlyReady: false, favoritesOnly: false };

export type SearchFunction = (text: string, filters: SearchFilters) => Promise<CatalogItem[]>;

export type SearchRunner = { run: (text: string) => Promise<void>; cancel: () => void };

/**
 * Runs searches for one filter set. Every run and every cancel takes a new number; an answer is
 * published only while its run is still the latest, so a slow answer never replaces a newer one.
 */
export function createSearchRunner(search: SearchFunction, filters: SearchFilters, publish: (result: SearchResult) => void): SearchRunner {
  let latest = 0;
  return {
    cancel: () => {
      latest += 1;
    },
    run: async (text) => {
      const mine = ++latest;
      publish({ status: "loading", text });
      try {
        const items = await search(text, filters);
        if (mine === latest) publish({ status: "ready", text, items });
      } catch (failure) {
        if (mine === latest) publish({ status: "error", text, message: failure instanceof Error ? failure.message : String(failure) });
      }
    },
  };
}
