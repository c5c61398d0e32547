import { bilingual } from "../i18n/language";

export type PageTab = "news" | "picks" | "publishers" | "support" | "updates" | "topics" | "chat" | "members" | "about" | "manage";

const WORDS: Record<string, PageTab> = {
  yenilikler: "news",
  onerilenler: "picks",
  yayincilar: "publishers",
  destek: "support",
  guncellemeler: "updates",
  konular: "topics",
  sohbet: "chat",
  uyeler: "members",
  hakkinda: "about",
  yonetim: "manage",
};

const IDS = new Set<string>(Object.values(WORDS));

export const DEFAULT_TABS: readonly PageTab[] = ["topics", "chat", "members", "about"];

/** A tab id from a site word or from an id itself; none for anything else. */
export function tabOf(word: string | null | undefined): PageTab | undefined {
  if (!word) return undefined;
  if (Object.hasOwn(WORDS, word)) return WORDS[word];
  return IDS.has(word) ? (word as PageTab) : undefined;
}

/**
 * The tabs of a page from the site's words: unknown words and repeats dropped, Manage only for a
 * viewer who may manage (and then always, last when the site left it out), the defaults in front
 * when nothing but Manage is left.
 */
export function pageTabs(words: readonly string[] | null | undefined, mayManage: boolean): PageTab[] {
  const tabs: PageTab[] = [];
  for (const word of words ?? []) {
    const tab = Object.hasOwn(WORDS, word) ? WORDS[word] : undefined;
    if (!tab || tabs.includes(tab) || (tab === "manage" && !mayManage)) continue;
    tabs.push(tab);
  }
  if (!tabs.some((tab) => tab !== "manage")) tabs.unshift(...DEFAULT_TABS);
  if (mayManage && !tabs.includes("manage")) tabs.push("manage");
  return tabs;
}

/** The tab a page opens on: the link's tab when present, else the first. */
export function firstTab(tabs: readonly PageTab[], wanted: string | null | undefined): PageTab {
  const tab = tabOf(wanted);
  if (tab && tabs.includes(tab)) return tab;
  return tabs[0] ?? "topics";
}

export function tabLabel(tab: PageTab): string {
  const labels: Record<PageTab, [string, string]> = {
    news: ["News", "Yenilikler"],
    picks: ["Picks", "Önerilenler"],
    publishers: ["Publishers", "Yayıncılar"],
    support: ["Support", "Destek"],
    updates: ["Updates", "Güncellemeler"],
    topics: ["Topics", "Konular"],
    chat: ["Chat", "Sohbet"],
    members: ["Members", "Üyeler"],
    about: ["About", "Hakkında"],
    manage: ["Manage", "Yönet"],
  };
  return bilingual(...labels[tab]);
}
