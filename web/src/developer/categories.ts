import { pick, type TextPair } from "../i18n/language";

/** The categories a skill is published under, in the order the portal offers them. */
export const DRAFT_CATEGORIES: readonly { slug: string; label: TextPair }[] = [
  { slug: "guvenlik", label: { tr: "Siber güvenlik", en: "Cybersecurity" } },
  { slug: "pazarlama", label: { tr: "Pazarlama, reklam ve SEO", en: "Marketing, ads and SEO" } },
  { slug: "sosyal", label: { tr: "Sosyal medya yönetimi", en: "Social media management" } },
  { slug: "hedef", label: { tr: "Hedefler, verimlilik ve kişisel", en: "Goals, productivity and personal" } },
  { slug: "site", label: { tr: "Site yapımı ve arayüz", en: "Websites and UI" } },
  { slug: "modelleme", label: { tr: "3D, modelleme ve görsel", en: "3D, modeling and visuals" } },
  { slug: "video", label: { tr: "Video, ses ve müzik", en: "Video, audio and music" } },
  { slug: "icerik", label: { tr: "Yazı, içerik ve belgeler", en: "Writing, content and documents" } },
  { slug: "veri", label: { tr: "Veri, analiz ve araştırma", en: "Data, analytics and research" } },
  { slug: "kod", label: { tr: "Kodlama ve yazılım geliştirme", en: "Coding and software development" } },
  { slug: "devops", label: { tr: "DevOps, bulut ve altyapı", en: "DevOps, cloud and infrastructure" } },
  { slug: "ajan", label: { tr: "Ajan altyapısı ve otomasyon", en: "Agent infrastructure and automation" } },
  { slug: "finans", label: { tr: "Finans, kripto ve borsa", en: "Finance, crypto and markets" } },
  { slug: "eticaret", label: { tr: "E-ticaret ve satış", en: "E-commerce and sales" } },
  { slug: "iletisim", label: { tr: "E-posta ve iletişim", en: "Email and communication" } },
  { slug: "is", label: { tr: "İş, hukuk, İK ve proje yönetimi", en: "Business, legal, HR and project management" } },
  { slug: "egitim", label: { tr: "Eğitim ve öğrenme", en: "Education and learning" } },
  { slug: "saglik", label: { tr: "Sağlık ve bilim", en: "Health and science" } },
  { slug: "gunluk", label: { tr: "Günlük yaşam, seyahat ve eğlence", en: "Daily life, travel and fun" } },
  { slug: "diger", label: { tr: "Diğer", en: "Other" } },
];

export const DEFAULT_CATEGORY = "diger";

export function isDraftCategory(slug: string): boolean {
  return DRAFT_CATEGORIES.some((category) => category.slug === slug);
}

/** The label of a category; an unknown slug shows as itself. */
export function draftCategoryName(slug: string): string {
  const found = DRAFT_CATEGORIES.find((category) => category.slug === slug);
  return found ? pick(found.label) : slug;
}

/** The seven agents the short picker shows first. */
export const MAIN_AGENTS = ["claude", "codex", "cursor", "opencode", "gemini", "antigravity", "pi"] as const;
