import { bilingual, pick, type TextPair } from "../i18n/language";

const CATEGORIES: Record<string, TextPair> = {
  ajan: { en: "Agents and automation", tr: "Ajan ve otomasyon" },
  veri: { en: "Data and research", tr: "Veri ve araştırma" },
  finans: { en: "Finance and crypto", tr: "Finans ve kripto" },
  kod: { en: "Coding", tr: "Kodlama" },
  pazarlama: { en: "Marketing and SEO", tr: "Pazarlama ve SEO" },
  icerik: { en: "Writing and documents", tr: "Yazı ve belgeler" },
  devops: { en: "DevOps and cloud", tr: "DevOps ve bulut" },
  guvenlik: { en: "Security", tr: "Siber güvenlik" },
  sosyal: { en: "Social media", tr: "Sosyal medya" },
  video: { en: "Video and audio", tr: "Video ve ses" },
  hedef: { en: "Productivity", tr: "Verimlilik" },
  is: { en: "Business and legal", tr: "İş ve hukuk" },
  gunluk: { en: "Everyday life", tr: "Günlük yaşam" },
  modelleme: { en: "3D and visual design", tr: "3D ve görsel" },
  site: { en: "Web and UI", tr: "Site ve arayüz" },
  iletisim: { en: "Email and communication", tr: "E-posta ve iletişim" },
  eticaret: { en: "E-commerce", tr: "E-ticaret" },
  egitim: { en: "Education", tr: "Eğitim" },
  saglik: { en: "Health and science", tr: "Sağlık ve bilim" },
  diger: { en: "Other", tr: "Diğer" },
};

export function categoryName(slug: string): string {
  return CATEGORIES[slug] ? pick(CATEGORIES[slug]) : slug;
}

const TAGS: Record<string, TextPair> = {
  development: { en: "Development", tr: "Geliştirme" },
  design: { en: "Design", tr: "Tasarım" },
  testing: { en: "Testing", tr: "Test" },
  test: { en: "Test", tr: "Test" },
  security: { en: "Security", tr: "Güvenlik" },
  data: { en: "Data", tr: "Veri" },
  database: { en: "Database", tr: "Veritabanı" },
  documentation: { en: "Documentation", tr: "Belgeler" },
  automation: { en: "Automation", tr: "Otomasyon" },
  integration: { en: "Integration", tr: "Entegrasyon" },
  workflow: { en: "Workflow", tr: "İş akışı" },
  "claude-code": { en: "Claude Code", tr: "Claude Code" },
  "claude-code-plugin": { en: "Claude plugins", tr: "Claude eklentileri" },
  cli: { en: "CLI", tr: "CLI" },
  android: { en: "Android", tr: "Android" },
  "mcp-servers": { en: "MCP servers", tr: "MCP sunucuları" },
  "gemini-cli-extension": { en: "Gemini extensions", tr: "Gemini eklentileri" },
};

export const HIDDEN_TAGS = new Set(["agent-skills", "ai-agents", "claude", "antigravity", "ai", "mcp", "skills", "skill"]);

export function tagLabel(tag: string): string {
  return TAGS[tag] ? pick(TAGS[tag]) : tag.replace(/[-_]/g, " ");
}

export function sortLabel(sort: string): string {
  switch (sort) {
    case "stars":
      return bilingual("Most stars", "En çok yıldız");
    case "name":
      return bilingual("Name A–Z", "Ad A–Z");
    case "author":
      return bilingual("Publisher", "Yayıncı");
    default:
      return bilingual("Recommended", "Önerilen");
  }
}
