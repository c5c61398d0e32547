import type { CatalogItem, Installed } from "../bridge/types";
import { liveSlug } from "../lib/liveId";
import type { ShelfItem } from "../site/models";

/** A site time in milliseconds: numbers below 10¹² are seconds; ISO text is parsed; anything else is unknown. */
export function siteTime(value: unknown): number | null {
  if (typeof value === "number" && Number.isFinite(value) && value > 0) return value < 1e12 ? value * 1000 : value;
  if (typeof value === "string" && value.trim()) {
    const parsed = Date.parse(value);
    return Number.isNaN(parsed) ? null : parsed;
  }
  return null;
}

/** Newest first, unknown times last. */
export const byNewest = (a: number | null, b: number | null) => (b ?? -Infinity) - (a ?? -Infinity);

/** Two initials from the first and last word of a name, or of an address's local part. */
export function initials(name: string, email: string, upper: (text: string) => string): string {
  const source = name.trim() || email.split("@")[0] || "";
  const words = source.split(/[\s._-]+/).filter(Boolean);
  const letters = words.length >= 2 ? (words[0][0] ?? "") + (words[words.length - 1][0] ?? "") : source.slice(0, 2);
  return upper(letters);
}

/** A comment as a title: white space collapsed, cut at a late space under 120 characters, with an ellipsis. */
export function commentTitle(text: string, limit = 120): string {
  const collapsed = text.replace(/\s+/g, " ").trim();
  if (collapsed.length <= limit) return collapsed;
  let cut = collapsed.slice(0, limit);
  const space = cut.lastIndexOf(" ");
  if (space > limit * 0.6) cut = cut.slice(0, space);
  return `${cut.replace(/[\s,.;:!?-]+$/, "")}…`;
}

export type FavoriteRow = {
  key: string;
  appId: string | null;
  slug: string | null;
  name: string;
  publisher: string;
  type: "skill" | "mcp" | null;
  origin: "both" | "app" | "site";
  installed: boolean;
  installable: boolean;
  stats: unknown;
};

type Known = { name?: string; author?: string; kind?: string; installable?: boolean; stats?: unknown };

/** The short name of an id: its last ":" part without a trailing /SKILL.md, then its last "/" segment. */
export function shortName(id: string): string {
  const last = id.split(":").pop() ?? id;
  return last.replace(/\/SKILL\.md$/i, "").split("/").pop() || id;
}

const itemType = (kind: string | null | undefined): FavoriteRow["type"] => (kind === "mcp" ? "mcp" : kind === "skill" ? "skill" : null);

export function knownItem(item: CatalogItem): Known {
  return { name: item.name, author: item.author, kind: item.type, installable: Boolean(item.install) || liveSlug(item.id) !== undefined, stats: item.stats };
}

/** The favourite rows: local favourites last added first, then what only the shelf holds, newest save first. */
export function favoriteRows(
  favorites: readonly string[],
  shelf: readonly ShelfItem[],
  installed: readonly Installed[],
  details: (id: string) => Known | undefined,
  removed: ReadonlySet<string>,
): FavoriteRow[] {
  const bySlug = new Map(shelf.map((item) => [item.id, item]));
  const rows: FavoriteRow[] = [];
  const shownSlugs = new Set<string>();
  const shownIds = new Set<string>();
  const installedIds = new Set(installed.map((record) => record.itemId));
  for (const id of [...new Set(favorites)].reverse()) {
    const slug = liveSlug(id) ?? null;
    const item = details(id);
    const onShelf = slug ? bySlug.get(slug) : undefined;
    shownIds.add(id);
    if (slug) shownSlugs.add(slug);
    rows.push({
      key: id,
      appId: id,
      slug,
      name: item?.name || onShelf?.title || shortName(id),
      publisher: item?.author || onShelf?.repo?.split("/")[0] || "",
      type: itemType(item?.kind) ?? itemType(onShelf?.kind),
      origin: onShelf ? "both" : "app",
      installed: installedIds.has(id),
      installable: item?.installable ?? slug !== null,
      stats: onShelf?.stats ?? item?.stats,
    });
  }
  const siteOnly = shelf
    .filter((item) => !shownSlugs.has(item.id) && !(item.localId && shownIds.has(item.localId)))
    .sort((a, b) => byNewest(siteTime(a.at), siteTime(b.at)));
  for (const item of siteOnly) {
    const appId = item.localId || null;
    const known = appId ? details(appId) : undefined;
    rows.push({
      key: appId ?? `site:${item.id}`,
      appId,
      slug: item.id,
      name: known?.name || item.title || item.id,
      publisher: known?.author || item.repo?.split("/")[0] || "",
      type: itemType(known?.kind) ?? itemType(item.kind),
      origin: "site",
      installed: appId ? installedIds.has(appId) : false,
      installable: appId ? (known?.installable ?? true) : false,
      stats: item.stats,
    });
  }
  return rows.filter((row) => !removed.has(row.key));
}

export type SharedStatus = "review" | "live" | "rejected" | "unknown";

export type SharedRow = {
  key: string;
  kind: "paid" | "free";
  title: string;
  detail: string;
  status: SharedStatus;
  reason: string;
  price: number;
  sales: number;
  saves: number;
  downloads: number;
  agents: string[];
  at: number | null;
};

export function sharedStatus(word: unknown): SharedStatus {
  if (word === "review" || word === "inceleme" || word === "basvuru") return "review";
  if (word === "live" || word === "yayinda" || word === "onayli") return "live";
  if (word === "rejected" || word === "red") return "rejected";
  return "unknown";
}

const ORDER: Record<SharedStatus, number> = { rejected: 0, review: 1, unknown: 2, live: 3 };

/** Products and submissions as rows: rejected, review, unknown, live; within a status newest first. */
export function sharedRows(answer: { submissions?: unknown[]; products?: unknown[] }): SharedRow[] {
  const rows: SharedRow[] = [];
  for (const raw of answer.products ?? []) {
    const product = raw as Record<string, unknown>;
    if (typeof product.id !== "string") continue;
    const status = sharedStatus(product.status);
    rows.push({
      key: `paid:${product.id}`,
      kind: "paid",
      title: String(product.title ?? ""),
      detail: String(product.summary ?? ""),
      status,
      reason: status === "rejected" && typeof product.note === "string" ? product.note.trim() : "",
      price: Number(product.price ?? 0),
      sales: Number(product.sales ?? 0),
      saves: Number(product.saves ?? 0),
      downloads: Number(product.downloads ?? 0),
      agents: Array.isArray(product.agents) ? (product.agents as string[]) : [],
      at: siteTime(product.updatedAt),
    });
  }
  for (const raw of answer.submissions ?? []) {
    const submission = raw as Record<string, unknown>;
    if (typeof submission.repo !== "string") continue;
    rows.push({
      key: `free:${submission.repo}`,
      kind: "free",
      title: submission.repo.split("/").pop() || submission.repo,
      detail: submission.repo,
      status: sharedStatus(submission.status),
      reason: "",
      price: 0,
      sales: 0,
      saves: 0,
      downloads: 0,
      agents: Array.isArray(submission.agents) ? (submission.agents as string[]) : [],
      at: siteTime(submission.at),
    });
  }
  return rows.sort((a, b) => ORDER[a.status] - ORDER[b.status] || byNewest(a.at, b.at));
}
