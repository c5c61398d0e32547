import type { CatalogItem } from "../bridge/types";
import { backendText } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";

/** Why an agent's settings file cannot be read, as its health says; nothing when it reads well. */
export type ConfigProblem = (agentId: string) => string | undefined;

/** Whether the item's install writes into the agent's settings file: every recipe but a skill's. */
export function writesSettings(item: CatalogItem): boolean {
  return !!item.install && item.install.kind !== "skill";
}

/** Why the agent cannot take the item: only an item that writes into its settings file needs them readable. */
export function settingsProblem(item: CatalogItem, agentId: string, configProblem: ConfigProblem | undefined): string | undefined {
  return writesSettings(item) ? configProblem?.(agentId) : undefined;
}

/** What is wrong in an agent's settings file, as every place that offers the agent shows it. */
export function configProblemText(problem: string): string {
  return `${bilingual("Config unreadable:", "Ayar okunamıyor:")} ${backendText(problem)}`;
}

/** Why nothing installs while a chosen agent's settings file cannot be read. */
export function unreadableSettingsText(): string {
  return bilingual(
    "A selected agent’s settings file cannot be read. Fix the file or choose another agent.",
    "Seçili ajanın ayar dosyası okunamıyor. Dosyayı düzelt ya da başka bir ajan seç.",
  );
}
