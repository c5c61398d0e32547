import type { Installed } from "../bridge/types";
import { isBackendText } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { recordPath } from "./lists";

/** The back end's refusal of a removal when the skill's files differ from what it installed. */
const FILES_CHANGED = "Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.";

/**
 * What the user can do after a removal that was refused because the skill's files changed since the
 * install: trying again cannot succeed until the files are as installed, or gone (a skill whose folder is
 * gone is taken off the list by its removal). None for any other failure.
 */
export function refusedRemovalAdvice(failure: string, record: Installed): string | null {
  if (!isBackendText(failure, FILES_CHANGED)) return null;
  const path = recordPath(record);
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
