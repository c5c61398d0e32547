import { bilingual } from "../i18n/language";
import { searchFold } from "../i18n/fold";
import { editorialSummary } from "../lib/editorial";
import { readJson, writeJson } from "../lib/storage";
import { isStaffPick } from "../picks/picks";
import { AGENT_NAMES } from "./agents";
import type { Agent, CatalogItem, CatalogPage, CatalogQuery, Envelope, Overview, Preferences, Recipe } from "../bridge/types";

export const CLAWHUB_URL = "https://clawhub.ai";
const FAVORITES_KEY = "quv-preview-favorites";
const PREFERENCES_KEY = "quv-preview-preferences";

type CatalogFile = { generatedAt?: string; source?: string; items?: CatalogItem[] };
export type PreviewCatalog = { generatedAt: string; items: CatalogItem[] };
export type Fetcher = (url: string) => Promise<{ ok: boolean; status: number; json(): Promise<unknown> }>;

const CLAWHUB_PAGE = /^https:\/\/clawhub\.ai\/([A-Za-z0-9_-]{1,64})\/skills\/([a-z0-9-]{1,64})$/;

function validSlug(slug: string): boolean {
  return !slug.startsWith("-") && !slug.endsWith("-") && !slug.includes("--");
}

export function registryRecipe(item: CatalogItem): Recipe | undefined {
  if (item.type !== "skill") return undefined;
  const match = CLAWHUB_PAGE.exec(item.source);
  if (!match || !validSlug(match[2])) return undefined;
  return { kind: "skill", provider: "clawhub", owner: match[1], slug: match[2] };
}

export function mergeCatalog(picks: CatalogItem[], fileItems: CatalogItem[]): CatalogItem[] {
  const rest = fileItems
    .filter((item) => !isStaffPick(item))
    .map((item) => {
      if (item.install) return item;
      const recipe = registryRecipe(item);
      return recipe ? { ...item, install: recipe } : item;
    });
  return [...picks, ...rest];
}

export function readFavorites(): string[] {
  const value = readJson(FAVORITES_KEY);
  return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
}

export function readPreferences(): Preferences {
  const value = readJson(PREFERENCES_KEY);
  const record = value && typeof value === "object" ? (value as Record<string, unknown>) : {};
  return {
    theme: record.theme === "light" || record.theme === "dark" ? record.theme : "system",
    layout: record.layout === "list" ? "list" : "grid",
    target: typeof record.target === "string" ? record.target : "",
  };
}

// --- search ---------------------------------------------------------------------------------

function startsWord(text: string, term: string): boolean {
  let from = 0;
  for (;;) {
    const at = text.indexOf(term, from);
    if (at < 0) return false;
    if (at === 0 || !/[\p{L}\p{N}]/u.test(text[at - 1])) return true;
    from = at + 1;
  }
}

function pickTexts(item: CatalogItem): string {
  const pick = item.pick;
  if (!pick) return "";
  return [pick.summary?.en, pick.summary?.tr, pick.pitch?.tr, pick.about?.tr?.what].filter(Boolean).join(" ");
}

export function termScore(item: CatalogItem, term: string): number {
  const name = searchFold(item.name);
  if (name === term) return 100;
  if (name.startsWith(term)) return 70;
  if (startsWord(name, term)) return 50;
  if (startsWord(searchFold(`${item.repo} ${item.author}`), term)) return 30;
  if (item.tags.some((tag) => startsWord(searchFold(tag), term))) return 20;
  const description = `${item.description} ${editorialSummary(item.repo, item.name) ?? ""}`;
  if (startsWord(searchFold(description), term)) return 8;
  if (item.pick && startsWord(searchFold(pickTexts(item)), term)) return 8;
  return 0;
}

export function itemScore(item: CatalogItem, terms: string[]): number {
  let total = 0;
  for (const term of terms) {
    const score = termScore(item, term);
    if (score === 0) return 0;
    total += score;
  }
  return total;
}

export function searchTerms(search: string): string[] {
  return searchFold(search).trim().split(/\s+/).filter(Boolean);
}

function interleaveBySource(items: CatalogItem[]): CatalogItem[] {
  const groups = new Map<string, CatalogItem[]>();
  for (const item of items) {
    const key = item.repo ? `repo:${item.repo}` : `author:${item.author}`;
    const group = groups.get(key);
    if (group) group.push(item);
    else groups.set(key, [item]);
  }
  const result: CatalogItem[] = [];
  for (let round = 0; result.length < items.length; round += 1) {
    for (const group of groups.values()) if (round < group.length) result.push(group[round]);
  }
  return result;
}

function byStars(a: CatalogItem, b: CatalogItem): number {
  const diff = (b.stars ?? 0) - (a.stars ?? 0);
  if (diff !== 0) return diff;
  const hasA = a.stars !== undefined ? 0 : 1;
  const hasB = b.stars !== undefined ? 0 : 1;
  if (hasA !== hasB) return hasA - hasB;
  return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
}

export function previewSearch(items: CatalogItem[], query: CatalogQuery, favorites: string[]): CatalogPage {
  const terms = searchTerms(query.search);
  const scores = new Map<CatalogItem, number>();
  const kept = items.filter((item) => {
    if (query.kind && query.kind !== "all" && item.type !== query.kind) return false;
    if (query.category && item.category !== query.category) return false;
    if (query.author && item.author !== query.author) return false;
    if (query.tag && !item.tags.includes(query.tag)) return false;
    if (query.onlyReady && !item.install) return false;
    if (query.favoritesOnly && !favorites.includes(item.id)) return false;
    if (terms.length > 0) {
      const score = itemScore(item, terms);
      if (score === 0) return false;
      scores.set(item, score);
    }
    return true;
  });
  let ordered: CatalogItem[];
  switch (query.sort) {
    case "name":
      ordered = [...kept].sort((a, b) => a.name.localeCompare(b.name));
      break;
    case "author":
      ordered = [...kept].sort((a, b) => a.author.localeCompare(b.author));
      break;
    case "stars":
      ordered = [...kept].sort(byStars);
      break;
    default:
      ordered =
        terms.length > 0
          ? [...kept].sort((a, b) => (scores.get(b) ?? 0) - (scores.get(a) ?? 0))
          : interleaveBySource(kept);
  }
  const pageSize = Math.max(1, query.pageSize);
  const total = ordered.length;
  const page = Math.min(Math.max(0, query.page), Math.floor(Math.max(0, total - 1) / pageSize));
  return { items: ordered.slice(page * pageSize, (page + 1) * pageSize), total, page, pageSize };
}

// --- overview -------------------------------------------------------------------------------

function countPairs(values: string[]): [string, number][] {
  const counts = new Map<string, number>();
  for (const value of values) counts.set(value, (counts.get(value) ?? 0) + 1);
  return [...counts.entries()].sort((a, b) => b[1] - a[1]);
}

export function previewOverview(catalog: PreviewCatalog, favorites: string[], preferences: Preferences): Overview {
  const items = catalog.items;
  const agents: Agent[] = Object.entries(AGENT_NAMES).map(([id, name]) => ({
    id,
    name,
    command: id,
    detected: false,
    evidence: bilingual("Detected on desktop", "Masaüstünde algılanır"),
    skillCount: 0,
    root: "",
    skills: "",
    config: "",
    binary: null,
  }));
  return {
    total: items.length,
    skills: items.filter((item) => item.type === "skill").length,
    mcp: items.filter((item) => item.type === "mcp").length,
    installable: items.filter((item) => item.install).length,
    generatedAt: catalog.generatedAt,
    source: bilingual("Browser preview catalog", "Arayüz önizleme seçkisi"),
    agents,
    installed: [],
    history: [],
    favorites,
    preferences,
    featured: items.filter((item) => item.featured),
    authors: countPairs(items.map((item) => item.author)),
    categories: countPairs(items.map((item) => item.category).filter(Boolean)),
    tags: countPairs(items.flatMap((item) => item.tags)).slice(0, 40),
    backups: 0,
    stateDir: "",
  };
}

// --- source envelope ------------------------------------------------------------------------

function previewReadme(item: CatalogItem): string {
  return [
    `# ${item.name}`,
    "",
    item.description,
    "",
    `## ${bilingual("Browser preview", "Arayüz önizlemesi")}`,
    "",
    bilingual(
      "This preview uses the catalog description. The desktop app loads README, SKILL.md and supporting files from the publisher.",
      "Bu önizleme katalog açıklamasını kullanır. Masaüstü uygulaması README, SKILL.md ve diğer dosyaları yayıncıdan yükler.",
    ),
  ].join("\n");
}

export function previewEnvelope(item: CatalogItem, section: string, path: string, now = Date.now()): Envelope {
  const recipe = item.install ?? undefined;
  let data: unknown;
  switch (section) {
    case "external":
      data = {
        kind: item.source.includes("clawhub") ? "clawhub" : "registry",
        title: item.name,
        summary: item.description,
        license: item.license ?? null,
        owner: item.author,
        remotes: recipe?.config?.url ? [{ type: "streamable-http", url: recipe.config.url }] : [],
        readme: null,
        version: null,
        changelog: null,
        stats: null,
        updatedAt: null,
        repository: null,
        website: null,
        status: null,
        packages: [],
      };
      break;
    case "overview":
      data = {
        repo: item.repo,
        root: recipe?.directory ?? "",
        revision: recipe?.revision ?? "0".repeat(40),
        pinned: Boolean(recipe?.revision),
        description: item.description,
        defaultBranch: bilingual("Preview", "Önizleme"),
        license: item.license ?? null,
        url: item.source,
      };
      break;
    case "files":
      data = [
        {
          name: "SKILL.md",
          path: recipe?.directory ? `${recipe.directory}/SKILL.md` : "SKILL.md",
          type: "file",
          size: 0,
          url: item.source,
        },
      ];
      break;
    case "file":
    case "repo-readme":
      data = { text: previewReadme(item), path: path || "README.md", url: item.source, size: 0 };
      break;
    default:
      data = [];
  }
  return {
    data,
    fetchedAt: Math.floor(now / 1000),
    stale: false,
    warning: bilingual(
      "Browser preview. Live GitHub content loads in the desktop app.",
      "Arayüz önizlemesi · Canlı GitHub verisi yalnızca masaüstünde.",
    ),
  };
}

// --- the preview backend --------------------------------------------------------------------

export class BrowserPreview {
  private loading: Promise<PreviewCatalog> | null = null;
  private favorites = readFavorites();
  private preferences = readPreferences();

  constructor(
    private readonly fetcher: Fetcher,
    private readonly picks: CatalogItem[],
  ) {}

  catalog(): Promise<PreviewCatalog> {
    if (!this.loading) {
      this.loading = this.load().catch((error: unknown) => {
        this.loading = null;
        throw error;
      });
    }
    return this.loading;
  }

  private async load(): Promise<PreviewCatalog> {
    const response = await this.fetcher("./preview-catalog.json");
    if (!response.ok) {
      throw bilingual(`Catalog could not load (${response.status}).`, `Katalog yüklenemedi (${response.status}).`);
    }
    const file = (await response.json()) as CatalogFile;
    return { generatedAt: file.generatedAt ?? "", items: mergeCatalog(this.picks, file.items ?? []) };
  }

  async overview(): Promise<Overview> {
    return previewOverview(await this.catalog(), [...this.favorites], { ...this.preferences });
  }

  async query(query: CatalogQuery): Promise<CatalogPage> {
    return previewSearch((await this.catalog()).items, query, this.favorites);
  }

  async item(id: string): Promise<CatalogItem | undefined> {
    return (await this.catalog()).items.find((item) => item.id === id);
  }

  async toggleFavorite(id: string): Promise<string[]> {
    const next = this.favorites.includes(id) ? this.favorites.filter((f) => f !== id) : [...this.favorites, id];
    if (!writeJson(FAVORITES_KEY, next)) {
      throw bilingual("Could not save favorites. Try again.", "Favoriler kaydedilemedi. Tekrar dene.");
    }
    this.favorites = next;
    return [...next];
  }

  async savePreferences(preferences: Preferences): Promise<Preferences> {
    if (!writeJson(PREFERENCES_KEY, preferences)) {
      throw bilingual(
        "Could not save preferences in this browser.",
        "Tercihler tarayıcı depolamasına kaydedilemedi.",
      );
    }
    this.preferences = { ...preferences };
    return { ...preferences };
  }

  async source(id: string, section: string, path: string): Promise<Envelope> {
    const item = await this.item(id);
    if (!item) throw "Catalog entry was not found.";
    return previewEnvelope(item, section, path);
  }
}
