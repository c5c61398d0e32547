import type { CatalogItem, CatalogQuery } from "../desktop/types";
import { DEFAULT_QUERY } from "../shell/views";

export function makeItem(overrides: Partial<CatalogItem> & { id: string }): CatalogItem {
  return {
    name: overrides.id,
    description: "",
    type: "skill",
    author: "someone",
    repo: "",
    source: "https://github.com/someone/thing",
    tags: [],
    install: { kind: "skill", repo: "someone/thing", revision: "a".repeat(40), directory: "." },
    featured: false,
    category: "",
    ...overrides,
  };
}

export function makeQuery(overrides: Partial<CatalogQuery> = {}): CatalogQuery {
  return { ...DEFAULT_QUERY, ...overrides };
}
