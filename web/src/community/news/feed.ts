import { bilingual } from "../../i18n/language";
import { SITE_URL } from "../../config/site";
import type { Person } from "../../site/communityModels";

export const NEWS_SEEN_KEY = "quv.news.seen";
export const NEWS_CHECK_MS = 60_000;
/** The feed never pages further back than this. */
export const NEWS_LAST_PAGE = 5;
const HOUR_MS = 3_600_000;
/** Items of a grouped kind shown before "more". */
export const GROUP_PREVIEW = 3;

export type NewsAuthor = { id?: string | null; name?: string | null; handle?: string | null; staff?: boolean; verified?: boolean };

export type NewsItem = {
  id: string;
  kind: string;
  at: number;
  author?: NewsAuthor | null;
  title?: string | null;
  slug?: string | null;
  description?: string | null;
  repo?: string | null;
  stars?: number | null;
  price?: number | null;
  tier?: string | null;
  body?: string | null;
  replies?: number | null;
  product?: { id?: string | null; title?: string | null; price?: number | null } | null;
  note?: string | null;
  version?: string | null;
  bench?: { state?: string | null; before?: string | number | null; after?: string | number | null } | null;
  skill?: string | null;
  name?: string | null;
  avatar?: string | null;
  about?: string | null;
  members?: number | null;
  visibility?: string | null;
  postType?: string | null;
};

export const newsIdentity = (item: Pick<NewsItem, "kind" | "id">) => `${item.kind}:${item.id}`;

/** The seen time kept in storage; 0 when missing or unreadable. */
export function readNewsSeen(storage: Pick<Storage, "getItem"> | null = safeStorage()): number {
  try {
    const value = Number(storage?.getItem(NEWS_SEEN_KEY) ?? "");
    return Number.isFinite(value) && value > 0 ? value : 0;
  } catch {
    return 0;
  }
}

export function writeNewsSeen(at: number, storage: Pick<Storage, "setItem"> | null = safeStorage()): void {
  try {
    storage?.setItem(NEWS_SEEN_KEY, String(at));
  } catch {
    // Storage is a convenience here: the divider simply shows less next time.
  }
}

function safeStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** Both lists in one, newest first, each identity once (the one already held wins). */
export function mergeNews(held: NewsItem[], more: NewsItem[]): NewsItem[] {
  const seen = new Set<string>();
  const merged: NewsItem[] = [];
  for (const item of [...held, ...more]) {
    const identity = newsIdentity(item);
    if (seen.has(identity)) continue;
    seen.add(identity);
    merged.push(item);
  }
  return merged.sort((a, b) => b.at - a.at);
}

/** The items of a fresh first page that are neither listed nor already pending. */
export function newPending(listed: NewsItem[], pending: NewsItem[], fresh: NewsItem[]): NewsItem[] {
  const known = new Set([...listed, ...pending].map(newsIdentity));
  return [...pending, ...fresh.filter((item) => !known.has(newsIdentity(item)) && known.add(newsIdentity(item)))];
}

export function byAllowedAuthor(items: NewsItem[], blocked: ReadonlySet<string>): NewsItem[] {
  return items.filter((item) => !(item.author?.id && blocked.has(item.author.id)));
}

export function olderAvailable(next: unknown, page: number): boolean {
  return next !== null && next !== undefined && page < NEWS_LAST_PAGE;
}

/** People shown under "Team" beside the feed. */
export const TEAM_MAX = 6;

export type TeamMember = { id: string | null; name: string; handle: string | null };

/** The community's owner when staff, then the authors of the listed announcements, each once. */
export function newsTeam(owner: Person | null | undefined, items: NewsItem[]): TeamMember[] {
  const team: TeamMember[] = [];
  const ids = new Set<string>();
  const add = (person: { id?: string | null; name?: string | null; handle?: string | null }) => {
    if (person.id) {
      if (ids.has(person.id)) return;
      ids.add(person.id);
    }
    team.push({ id: person.id ?? null, name: person.name || person.handle || person.id || "", handle: person.handle ?? null });
  };
  if (owner?.staff) add(owner);
  for (const item of items) if (item.kind === "duyuru" && item.author?.id) add(item.author);
  return team.slice(0, TEAM_MAX);
}

export type NewsFilter = "duyuru" | "paket" | "skill" | "mcp" | "yayinci" | "topluluk";

const PUBLISHER_KINDS = ["urun", "surum", "repo", "guncelleme"];

export function matchesFilter(item: NewsItem, filter: NewsFilter | null): boolean {
  if (!filter) return true;
  return filter === "yayinci" ? PUBLISHER_KINDS.includes(item.kind) : item.kind === filter;
}

export type NewsGroup = { key: string; kind: string; at: number; items: NewsItem[] };

/** New skills and servers of one clock hour make one group; every other item is its own. */
export function groupNews(items: NewsItem[]): NewsGroup[] {
  const groups: NewsGroup[] = [];
  const byHour = new Map<string, NewsGroup>();
  for (const item of items) {
    if (item.kind === "skill" || item.kind === "mcp") {
      const key = `${item.kind}@${Math.floor(item.at / HOUR_MS)}`;
      const group = byHour.get(key);
      if (group) {
        group.items.push(item);
        continue;
      }
      const created = { key, kind: item.kind, at: item.at, items: [item] };
      byHour.set(key, created);
      groups.push(created);
    } else groups.push({ key: newsIdentity(item), kind: item.kind, at: item.at, items: [item] });
  }
  return groups;
}

/** The index of the group the "You were here" divider follows, or null when it does not show. */
export function dividerAfter(groups: NewsGroup[], seen: number): number | null {
  let last = -1;
  groups.forEach((group, index) => {
    if (group.at > seen) last = index;
  });
  return last >= 0 && last < groups.length - 1 ? last : null;
}

export function newsLabel(group: Pick<NewsGroup, "kind" | "items">): string {
  const count = group.items.length;
  switch (group.kind) {
    case "duyuru": {
      const type = group.items[0]?.postType;
      if (type === "guncelleme") return bilingual("Update", "Güncelleme");
      if (type === "surum") return bilingual("New version", "Yeni sürüm");
      if (type === "ipucu") return bilingual("Tip", "İpucu");
      return bilingual("Announcement", "Duyuru");
    }
    case "skill":
      return count > 1 ? bilingual(`${count} new skills`, `${count} yeni skill`) : bilingual("New skill", "Yeni skill");
    case "mcp":
      return count > 1 ? bilingual(`${count} new MCP servers`, `${count} yeni MCP sunucusu`) : bilingual("New MCP server", "Yeni MCP sunucusu");
    case "paket":
      return bilingual("New bundle", "Yeni paket");
    case "urun":
      return bilingual("New paid skill", "Yeni ücretli skill");
    case "surum":
      return bilingual("New version", "Yeni sürüm");
    case "repo":
      return bilingual("New repo", "Yeni repo");
    case "guncelleme":
      return bilingual("Update", "Güncelleme");
    case "topluluk":
      return bilingual("New community", "Yeni topluluk");
    default:
      return group.kind;
  }
}

/** The "{n} more" button of a group that shows only its first three. */
export function moreText(group: Pick<NewsGroup, "kind" | "items">): string | null {
  const rest = group.items.length - GROUP_PREVIEW;
  if (rest <= 0) return null;
  return group.kind === "mcp"
    ? bilingual(`${rest} more MCP servers`, `${rest} MCP sunucusu daha`)
    : bilingual(`${rest} more skills`, `${rest} skill daha`);
}

export type ItemTarget =
  | { kind: "tool"; id: string }
  | { kind: "find"; slug: string }
  | { kind: "product"; id: string }
  | { kind: "link"; url: string }
  | { kind: "bundle"; id: string; title: string };

const SLUG = /^[A-Za-z0-9][A-Za-z0-9._-]{0,159}$/;
const ID = /^[A-Za-z0-9_-]{1,120}$/;

export const validSlug = (value: unknown): value is string => typeof value === "string" && SLUG.test(value);
export const validId = (value: unknown): value is string => typeof value === "string" && ID.test(value);

const after = (key: unknown, prefix: string) => (typeof key === "string" && key.startsWith(prefix) ? key.slice(prefix.length) : undefined);
const tool = (slug: unknown): ItemTarget | null => (validSlug(slug) ? { kind: "tool", id: `quv-live:${slug}` } : null);
const product = (id: unknown): ItemTarget | null => (validId(id) ? { kind: "product", id } : null);

export function siteLink(path: string): string {
  return `${SITE_URL}/${path}`;
}

/** Where a news item leads. */
export function newsTarget(item: NewsItem): ItemTarget | null {
  switch (item.kind) {
    case "skill":
    case "mcp":
    case "repo":
      return tool(item.slug) ?? tool(item.id);
    case "guncelleme":
      return tool(item.slug) ?? tool(after(item.skill, "k:"));
    case "urun":
    case "surum":
      return product(item.product?.id) ?? product(after(item.skill, "u:"));
    case "paket":
      return validId(item.id) ? { kind: "bundle", id: item.id, title: item.title ?? "" } : null;
    case "topluluk":
      return validSlug(item.slug) ? { kind: "link", url: siteLink(`c/${encodeURIComponent(item.slug)}`) } : null;
    case "duyuru": {
      if (item.product?.id) return product(item.product.id);
      const author = item.author?.handle || item.author?.id;
      if (!author) return null;
      return { kind: "link", url: siteLink(`u/${encodeURIComponent(author)}#post-${encodeURIComponent(item.id)}`) };
    }
    default:
      return null;
  }
}
