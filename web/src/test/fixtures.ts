import type { CatalogItem, CatalogQuery, PickInfo } from "../bridge/types";
import { DEFAULT_QUERY } from "../navigation/views";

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

/** A staff pick's details with empty texts, for tests that need only some of them. */
export function makePickInfo(overrides: Partial<PickInfo> & { id: string }): PickInfo {
  const plain = { what: "", use: "", does: [], ask: "" };
  const text = { en: "", tr: "" };
  return { label: text, skills: null, agents: [], summary: text, pitch: text, about: { en: plain, tr: plain }, setup: [], ...overrides };
}
