import { bilingual } from "../../i18n/language";
import { countLabel } from "../../i18n/format";
import type { NewsItem } from "./feed";

/** How a group header names its person: as a profile button, as "Added by", or not at all. */
export type HeaderPerson = { shown: "none" } | { shown: "profile"; name: string } | { shown: "addedBy"; name: string };

export function headerPerson(item: NewsItem): HeaderPerson {
  const name = item.author?.name?.trim();
  if (!name || item.kind === "skill" || item.kind === "mcp") return { shown: "none" };
  if ((item.kind === "repo" || item.kind === "guncelleme") && !item.author?.verified) return { shown: "addedBy", name };
  return { shown: "profile", name };
}

export function addedBy(name: string): string {
  return bilingual(`Added by ${name}`, `${name} ekledi`);
}

/** The benchmark line of a new version or update: the scores and whether they are measured yet. */
export type BenchLine = { scores: string | null; measured: boolean };

const score = (value: unknown): string | null => (typeof value === "number" && Number.isFinite(value) ? String(value) : typeof value === "string" && value.trim() ? value.trim() : null);

export function benchLine(bench: NewsItem["bench"]): BenchLine | null {
  if (!bench) return null;
  const before = score(bench.before);
  const after = score(bench.after);
  if (bench.state === "olcum" && after !== null) return { scores: before !== null ? `${before} → ${after}` : after, measured: true };
  return { scores: before, measured: false };
}

export function starsText(n: number): string {
  return countLabel(n, ["star", "stars"], "yıldız");
}

export function commentsText(n: number): string {
  return countLabel(n, ["comment", "comments"], "yorum");
}
