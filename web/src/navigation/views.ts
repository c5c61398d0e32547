import type { TextPair } from "../i18n/language";
import { GITHUB_HOST, MCP_REGISTRY_HOST, SKILLS_REGISTRY_HOST } from "../config/site";
import type { CatalogQuery } from "../bridge/types";
import { liveSlug } from "../lib/liveId";

export const TAB_IDS = ["library", "explore", "benchmark", "community"] as const;
export const AREA_IDS = ["settings", "account", "developer", "support"] as const;
export type TabId = (typeof TAB_IDS)[number];
export type AreaId = (typeof AREA_IDS)[number];
export type ViewId = TabId | AreaId;

export type SubTab = { id: string; label: TextPair };

const same = (text: string): TextPair => ({ en: text, tr: text });

export const VIEWS: Record<ViewId, { kind: "tab" | "area"; label: TextPair; subTabs: SubTab[] }> = {
  library: {
    kind: "tab",
    label: { en: "Browse", tr: "Göz at" },
    subTabs: [
      { id: "today", label: { en: "Today", tr: "Bugün" } },
      { id: "top", label: { en: "Top charts", tr: "Listeler" } },
      { id: "favorites", label: { en: "Favorites", tr: "Favoriler" } },
    ],
  },
  explore: {
    kind: "tab",
    label: { en: "Collections", tr: "Koleksiyonlar" },
    subTabs: [
      { id: "picks", label: { en: "Staff picks", tr: "Editörün seçtikleri" } },
      { id: "bundles", label: { en: "Bundles", tr: "Paketler" } },
      { id: "plans", label: { en: "Plans", tr: "Planlar" } },
    ],
  },
  benchmark: {
    kind: "tab",
    label: same("Benchmark"),
    subTabs: [
      { id: "leaderboard", label: { en: "Leaderboard", tr: "Sıralama" } },
      { id: "trends", label: { en: "Trends", tr: "Eğilimler" } },
      { id: "field", label: { en: "Field reports", tr: "Saha raporları" } },
    ],
  },
  community: {
    kind: "tab",
    label: { en: "Community", tr: "Topluluk" },
    subTabs: [
      { id: "discussions", label: { en: "Discussions", tr: "Tartışmalar" } },
      { id: "communities", label: { en: "Communities", tr: "Topluluklar" } },
      { id: "mine", label: { en: "My communities", tr: "Topluluklarım" } },
      { id: "comments", label: { en: "Skill comments", tr: "Skill yorumları" } },
      { id: "people", label: { en: "People", tr: "Kişiler" } },
      { id: "messages", label: { en: "Messages", tr: "Mesajlar" } },
    ],
  },
  settings: {
    kind: "area",
    label: { en: "Settings", tr: "Ayarlar" },
    subTabs: [
      { id: "general", label: { en: "General", tr: "Genel" } },
      { id: "agents", label: { en: "Agents", tr: "Ajanlar" } },
      { id: "reports", label: { en: "Reports", tr: "Raporlar" } },
      { id: "installed", label: { en: "Installed tools", tr: "Kurulu araçlar" } },
      { id: "activity", label: { en: "Activity", tr: "Etkinlik" } },
    ],
  },
  account: { kind: "area", label: { en: "Dashboard", tr: "Panel" }, subTabs: [] },
  developer: { kind: "area", label: { en: "Developer portal", tr: "Geliştirici portalı" }, subTabs: [] },
  support: { kind: "area", label: { en: "Help & support", tr: "Yardım ve destek" }, subTabs: [] },
};

/** Sub-tabs that are sections of one scrolling page, with their element ids. */
export const SECTION_IDS: Partial<Record<ViewId, Record<string, string>>> = {
  explore: { picks: "collections-picks", bundles: "collections-bundles", plans: "collections-plans" },
  benchmark: { leaderboard: "benchmark-leaderboard", trends: "benchmark-trends", field: "benchmark-field" },
  settings: {
    general: "settings-appearance",
    agents: "settings-agents",
    reports: "settings-reports",
    installed: "settings-installed",
    activity: "settings-activity",
  },
};

export function isViewId(id: string): id is ViewId {
  return Object.hasOwn(VIEWS, id);
}

export type ResolvedView = {
  view: ViewId;
  settingsFocus: string | null;
  communityTab: string | null;
  kind: string | null;
  favoritesOnly: boolean;
};

export function resolveAlias(asked: string): ResolvedView {
  const base: ResolvedView = { view: "library", settingsFocus: null, communityTab: null, kind: null, favoritesOnly: false };
  switch (asked) {
    case "agents":
    case "installed":
    case "activity":
    case "privacy":
    case "destination":
      return { ...base, view: "settings", settingsFocus: asked };
    case "favorites":
      return { ...base, favoritesOnly: true };
    case "skills":
      return { ...base, kind: "skill" };
    case "mcp":
      return { ...base, kind: "mcp" };
    case "people":
    case "messages":
      return { ...base, view: "community", communityTab: asked };
    default:
      return { ...base, view: isViewId(asked) ? asked : "library" };
  }
}

/** The kinds Browse's query filters by, and the orders it sorts in. */
export const CATALOG_KINDS = ["all", "skill", "mcp"] as const;
export const CATALOG_SORTS = ["recommended", "stars", "name", "author"] as const;

export const DEFAULT_QUERY: CatalogQuery = {
  search: "",
  kind: "all",
  category: "",
  author: "",
  tag: "",
  onlyReady: false,
  favoritesOnly: false,
  sort: "recommended",
  page: 0,
  pageSize: 40,
};

export type DisplayMode = { mode: "deep" } | { mode: "area"; area: AreaId } | { mode: "tabs"; tab: TabId };

export function displayMode(view: string, detailOpen: boolean): DisplayMode {
  if (detailOpen) return { mode: "deep" };
  if ((AREA_IDS as readonly string[]).includes(view)) return { mode: "area", area: view as AreaId };
  return { mode: "tabs", tab: (TAB_IDS as readonly string[]).includes(view) ? (view as TabId) : "library" };
}

export type DetailSection = "overview" | "files" | "releases" | "commits" | "source";

const DETAIL_TABS: { id: DetailSection; label: TextPair }[] = [
  { id: "overview", label: { en: "Overview", tr: "Genel bakış" } },
  { id: "files", label: { en: "Files", tr: "Dosyalar" } },
  { id: "releases", label: { en: "Releases", tr: "Sürümler" } },
  { id: "commits", label: { en: "Commits", tr: "Commitler" } },
  { id: "source", label: { en: "Source", tr: "Kaynak" } },
];

export const DETAIL_SECTION_LABEL: TextPair = { en: "Tool", tr: "Araç" };

/** The item's source is a repository on GitHub's site: the detail page reads it section by section. */
export function isGitHubItem(item: { source: string; repo: string }): boolean {
  return item.source.startsWith(`https://${GITHUB_HOST}/`) && item.repo.trim() !== "";
}

/** The detail page's tabs: all five for a GitHub repository, else overview and source. */
export function detailTabs(item: { source: string; repo: string }): SubTab[] {
  return isGitHubItem(item) ? DETAIL_TABS : DETAIL_TABS.filter((tab) => tab.id === "overview" || tab.id === "source");
}

export function isDetailSection(value: unknown): value is DetailSection {
  return DETAIL_TABS.some((tab) => tab.id === value);
}

export function detailTabLabel(section: string): TextPair {
  return (DETAIL_TABS.find((tab) => tab.id === section) ?? DETAIL_TABS[0]).label;
}

/**
 * The site slug of an item whose source is its own page on the service’s site ("/k/<slug>"): only the site
 * shows that page, and the source reader refuses it. None for any other item.
 */
export function siteHostedSlug(item: { id: string; source: string }): string | undefined {
  const slug = liveSlug(item.id);
  if (!slug) return undefined;
  try {
    const page = new URL(item.source);
    return page.protocol === "https:" && page.pathname === `/k/${slug}` && !page.search && !page.hash ? slug : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Which reader an item's page uses: GitHub's or a registry's; "site" for an item whose page is on the
 * service's site (no reader: the site shows it); "none" when no reader applies (the catalog description
 * only). The source decides before the recipe: a site item keeps its site page as source even when its
 * recipe comes from the skills registry.
 */
export function sourceKind(item: { id: string; source: string; repo: string; install?: { provider?: string } | null }): "github" | "site" | "registry" | "none" {
  if (isGitHubItem(item)) return "github";
  if (siteHostedSlug(item)) return "site";
  let host = "";
  try {
    host = new URL(item.source).host;
  } catch {
    // Not an address: no reader applies.
  }
  if (host === SKILLS_REGISTRY_HOST || host === MCP_REGISTRY_HOST || item.install?.provider === "clawhub" || item.id.startsWith("mcp:")) return "registry";
  return "none";
}
