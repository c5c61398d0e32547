import { backendText } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";

/** The reader's text for a source that answered "not found" (a 404 from GitHub or a registry). */
const MISSING_SOURCE = "Kaynak bulunamadı veya herkese açık değil.";

export type Headline = { title: string; body: string };

/** Whether a source failure (as sent, or already in the page's language) says the source is not there. */
export function isMissingSource(failure: string): boolean {
  return failure === MISSING_SOURCE || failure === backendText(MISSING_SOURCE);
}

/** The headline of a failed source read: a missing source is named as such, anything else keeps `otherwise`. */
export function failureHeadline(failure: string, otherwise: Headline): Headline {
  if (!isMissingSource(failure)) return otherwise;
  return {
    title: bilingual("This source could not be found", "Bu kaynak bulunamadı"),
    body: bilingual(
      "It may have been removed, renamed or made private. The catalog description stays readable.",
      "Kaldırılmış, adı değişmiş ya da gizlenmiş olabilir. Katalog açıklaması okunabilir kalır.",
    ),
  };
}
