import type { CatalogItem, LocalizedText, SetupStep } from "../bridge/types";
import { LanguageStore, type Language } from "../i18n/language";
import picksDocument from "../../../data/staff-picks.json";

/** The front end's copy of the staff picks: the items of the document the back end compiles in, so they cannot drift. */
export const BUILT_IN_PICKS: { items: CatalogItem[] } = { items: picksDocument.items as CatalogItem[] };

/** Looks a pick up by key: trimmed, with a leading "quv-pick:" or "p:" removed, compared with the pick id. */
export function findPick(key: string | undefined, picks: CatalogItem[] = BUILT_IN_PICKS.items): CatalogItem | undefined {
  const slug = (key ?? "").trim().replace(/^(quv-pick:|p:)/, "");
  if (!slug) return undefined;
  return picks.find((item) => item.pick?.id === slug);
}

/** A pick's text in the language (the current one by default). */
export function localizedText(text: LocalizedText, language: Language = LanguageStore.language()): string {
  return (language === "tr" ? text.tr : text.en) ?? "";
}

/** Whether the item is set up by hand: no install recipe, and a pick with at least one setup step. */
export function needsManualSetup(item: CatalogItem): boolean {
  return !item.install && (item.pick?.setup?.length ?? 0) > 0;
}

/** Where a setup step is run: the user's project for a "project" step, else the agent's name. */
export function setupTargetName(step: SetupStep, language: Language = LanguageStore.language()): string {
  if (step.agent === "project") return language === "tr" ? "Projen" : "Your project";
  return step.name;
}

/** Whether the catalog item is one of the staff picks (they all carry the "quv-pick:" id). */
export function isStaffPick(item: Pick<CatalogItem, "id">): boolean {
  return item.id.startsWith("quv-pick:");
}
