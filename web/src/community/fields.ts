import { categoryName } from "../item/labels";
import { locale } from "../i18n/language";

/** The fields a community can belong to. */
export const COMMUNITY_FIELDS = [
  "guvenlik", "pazarlama", "sosyal", "hedef", "site", "modelleme", "video", "icerik", "veri", "kod",
  "devops", "ajan", "finans", "eticaret", "iletisim", "is", "egitim", "saglik", "gunluk", "diger",
] as const;

/** The fields as a select lists them: by their label in the current language. */
export function sortedFields(): { key: string; label: string }[] {
  const collator = new Intl.Collator(locale());
  return COMMUNITY_FIELDS.map((key) => ({ key, label: categoryName(key) })).sort((a, b) => collator.compare(a.label, b.label));
}
