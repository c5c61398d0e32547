import type { Installed } from "../bridge/types";
import { isBackendText } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { recordPath } from "./lists";

/** The back end's refusal of a removal when the skill's files differ from what it installed. */
const FILES_CHANGED = "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.";
/** The same refusal when the MCP entry in the agent's settings file differs from what it wrote. */
const ENTRY_CHANGED = "MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.";

/**
 * What the user can do after a removal that was refused because what the install wrote was changed
 * since: trying again cannot succeed until it is as installed, or gone (a removal whose skill folder or
 * MCP entry is already gone takes the record off the list). None for any other failure.
 */
export function refusedRemovalAdvice(failure: string, record: Installed): string | null {
  if (isBackendText(failure, FILES_CHANGED)) return skillAdvice(recordPath(record));
  if (isBackendText(failure, ENTRY_CHANGED)) return entryAdvice(recordPath(record), typeof record.key === "string" ? record.key : "");
  return null;
}

function skillAdvice(path: string): string {
  return path
    ? bilingual(
        `To remove it, undo your change to its files and try again, or delete the folder ${path} yourself and select Remove once more to take it off this list.`,
        `Kaldırmak için dosyalarında yaptığın değişikliği geri alıp tekrar dene ya da ${path} klasörünü kendin silip listeden çıkarmak için yeniden Kaldır’ı seç.`,
      )
    : bilingual(
        "To remove it, undo your change to its files and try again, or delete its folder yourself and select Remove once more to take it off this list.",
        "Kaldırmak için dosyalarında yaptığın değişikliği geri alıp tekrar dene ya da klasörünü kendin silip listeden çıkarmak için yeniden Kaldır’ı seç.",
      );
}

function entryAdvice(path: string, key: string): string {
  const entry = key ? { en: `the entry “${key}”`, tr: `“${key}” kaydını` } : { en: "its entry", tr: "kaydını" };
  const file = path ? { en: ` from ${path}`, tr: `${path} dosyasından ` } : { en: "", tr: "" };
  return bilingual(
    `To remove it, undo your change to its entry and try again, or delete ${entry.en}${file.en} yourself and select Remove once more to take it off this list.`,
    `Kaldırmak için kaydında yaptığın değişikliği geri alıp tekrar dene ya da ${file.tr}${entry.tr} kendin silip listeden çıkarmak için yeniden Kaldır’ı seç.`,
  );
}
