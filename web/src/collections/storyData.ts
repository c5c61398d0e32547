import type { CatalogQuery } from "../bridge/types";
import type { TextPair } from "../i18n/language";

export type SceneId = "night-servers" | "writing-desk" | "security-desk" | "starter-shelf" | "workbench" | "design-studio" | "staff-picks" | "star-chart";

export type EvergreenStory = {
  id: string;
  kicker: TextPair;
  title: TextPair;
  blurb: TextPair;
  query: Partial<CatalogQuery>;
  art: SceneId;
  ids: string[];
  /** The least number of items that must be found; 3 when unset. */
  min?: number;
};

const anthropic = (name: string) => `skill:anthropics/skills:skills/${name}/SKILL.md`;
const knowledge = (path: string) => `skill:anthropics/knowledge-work-plugins:${path}/SKILL.md`;
const wshobson = (path: string) => `skill:wshobson/agents:plugins/${path}/SKILL.md`;

const COLLECTION: TextPair = { en: "Collection", tr: "Koleksiyon" };

/** Editorial stories whose items are read from the catalog. */
export const EVERGREEN_STORIES: EvergreenStory[] = [
  {
    id: "mcp-servers-worth-wiring",
    kicker: { en: "Editors’ story", tr: "Editör yazısı" },
    title: { en: "Five MCP servers worth wiring in", tr: "Bağlamaya değer beş MCP sunucusu" },
    blurb: {
      en: "A browser, fresh library docs, payments, error tracking and your notes: five servers that give an agent real reach.",
      tr: "Tarayıcı, güncel kütüphane belgeleri, ödemeler, hata takibi ve notların: ajana gerçek erişim veren beş sunucu.",
    },
    query: { kind: "mcp", sort: "stars" },
    art: "night-servers",
    ids: ["mcp:io.github.microsoft/playwright-mcp", "mcp:io.github.upstash/context7", "mcp:com.stripe/mcp", "mcp:io.github.getsentry/sentry-mcp", "mcp:com.notion/mcp"],
  },
  {
    id: "docs-your-team-reads",
    kicker: COLLECTION,
    title: { en: "Write docs your team will read", tr: "Ekibinin okuyacağı belgeler yaz" },
    blurb: {
      en: "Documentation, help articles, drafts, digests and call notes, written the way people actually read.",
      tr: "Belgeler, yardım makaleleri, taslaklar, özetler ve görüşme notları; insanların gerçekten okuduğu biçimde.",
    },
    query: { category: "icerik" },
    art: "writing-desk",
    ids: [
      knowledge("engineering/skills/documentation"),
      knowledge("customer-support/skills/kb-article"),
      knowledge("marketing/skills/draft-content"),
      knowledge("enterprise-search/skills/digest"),
      knowledge("sales/skills/call-summary"),
    ],
  },
  {
    id: "security-review-five-steps",
    kicker: { en: "Bundle", tr: "Paket" },
    title: { en: "A security review in five steps", tr: "Beş adımda güvenlik incelemesi" },
    blurb: {
      en: "Review the change, hunt the bugs, check the workflows, set up static analysis and model the threats.",
      tr: "Değişikliği incele, hataları avla, iş akışlarını denetle, statik analizi kur ve tehditleri modelle.",
    },
    query: { category: "guvenlik" },
    art: "security-desk",
    ids: [
      "skill:getsentry/skills:skills/security-review/SKILL.md",
      "skill:getsentry/skills:skills/find-bugs/SKILL.md",
      "skill:getsentry/skills:skills/gha-security-review/SKILL.md",
      wshobson("security-scanning/skills/sast-configuration"),
      wshobson("security-scanning/skills/stride-analysis-patterns"),
    ],
  },
  {
    id: "anthropic-starter-shelf",
    kicker: COLLECTION,
    title: { en: "The Anthropic starter shelf", tr: "Anthropic başlangıç rafı" },
    blurb: {
      en: "Documents, PDFs, slides and spreadsheets, plus the skill that writes new skills.",
      tr: "Belgeler, PDF’ler, sunumlar ve tablolar; bir de yeni skill yazan skill.",
    },
    query: { author: "anthropics" },
    art: "starter-shelf",
    ids: [anthropic("docx"), anthropic("pdf"), anthropic("pptx"), anthropic("xlsx"), anthropic("skill-creator")],
  },
  {
    id: "reverse-engineering-bench",
    kicker: { en: "Story", tr: "Hikâye" },
    title: { en: "Reverse engineering, from binary to changelog", tr: "İkili dosyadan değişiklik notuna tersine mühendislik" },
    blurb: {
      en: "Read a binary, decode a protocol and dig through memory, with the patterns written down.",
      tr: "Bir ikili dosyayı oku, bir protokolü çöz ve belleği kazı; kalıplar yazılı.",
    },
    query: { search: "reverse engineering" },
    art: "workbench",
    ids: [
      wshobson("reverse-engineering/skills/binary-analysis-patterns"),
      wshobson("reverse-engineering/skills/protocol-reverse-engineering"),
      wshobson("reverse-engineering/skills/memory-forensics"),
    ],
  },
  {
    id: "design-studio",
    kicker: COLLECTION,
    title: { en: "A design studio for your agent", tr: "Ajanın için bir tasarım stüdyosu" },
    blurb: {
      en: "Generative art, posters, themes, brand rules and animated GIFs from one shelf.",
      tr: "Üretken sanat, afişler, temalar, marka kuralları ve hareketli GIF’ler tek raftan.",
    },
    query: { category: "modelleme" },
    art: "design-studio",
    ids: [anthropic("algorithmic-art"), anthropic("canvas-design"), anthropic("theme-factory"), anthropic("brand-guidelines"), anthropic("slack-gif-creator")],
  },
];

export const AUTO_STAFF_PICKS = "auto-staff-picks";
export const AUTO_STAR_LEADERS = "auto-star-leaders";
export const AUTO_CATALOG_SHELF = "auto-catalog-shelf";
