import type { Language } from "../i18n/language";
import type { Agent, CatalogItem } from "../bridge/types";
import { editorialSummary } from "./editorial";

export function itemDescription(item: CatalogItem, language: Language): string {
  if (language !== "tr") return item.description;
  const what = item.pick?.about?.tr?.what;
  if (what) return what;
  return editorialSummary(item.repo, item.name) ?? item.description;
}

export function detectedAgent(agents: Agent[] | undefined, id: string): Agent | undefined {
  return agents?.find((agent) => agent.id === id && agent.detected);
}
