import { formatDecimal, formatUsd } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { GITHUB_HOST } from "../config/site";

export const LIMITS = {
  titleMin: 3,
  titleMax: 60,
  summaryMin: 10,
  summaryMax: 200,
  slugMin: 3,
  slugMax: 40,
  tagsMax: 8,
  tagMax: 24,
  priceMin: 10,
  priceMax: 100,
  priceStep: 10,
  priceDefault: 30,
  filesMax: 40,
  fileBytes: 100_000,
  totalBytes: 400_000,
  pathMax: 160,
  noteMax: 300,
} as const;

/** The slug a title gives: folded to ASCII, words joined by single dashes, at most 40 characters. */
export function slugFromTitle(title: string): string {
  return title
    .toLocaleLowerCase("tr")
    .replace(/\u0131/g, "i")
    .normalize("NFKD")
    .replace(/[^A-Za-z0-9_\s-]/g, "")
    .trim()
    .replace(/[\s_-]+/g, "-")
    .slice(0, LIMITS.slugMax)
    .replace(/^-+|-+$/g, "");
}

const SLUG = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

export function isValidSlug(slug: string): boolean {
  return slug.length >= LIMITS.slugMin && slug.length <= LIMITS.slugMax && SLUG.test(slug);
}

/** What is wrong with a slug, or null when it is valid. */
export function slugMessage(slug: string): string | null {
  if (slug === "") return bilingual("Required.", "Gerekli.");
  if (slug.length < LIMITS.slugMin) return bilingual("At least 3 characters.", "En az 3 karakter.");
  if (slug.length > LIMITS.slugMax)
    return bilingual(`At most ${LIMITS.slugMax} characters.`, `En fazla ${LIMITS.slugMax} karakter.`);
  if (/[^a-z0-9-]/.test(slug)) return bilingual("Lowercase letters, digits and dashes only.", "Yalnız küçük harf, rakam ve tire.");
  if (!SLUG.test(slug))
    return bilingual("No dash at the start, the end or twice in a row.", "Başta, sonda ya da art arda tire olmaz.");
  return null;
}

/** A tag as typed text makes it: trimmed, lower-cased, spaces as dashes, at most 24 characters. */
export function tagFromText(text: string): string {
  return text.trim().toLocaleLowerCase("tr").replace(/\s+/g, "-").slice(0, LIMITS.tagMax);
}

/** Adds a tag unless it is empty, already there or the list is full. */
export function addTag(tags: readonly string[], text: string): string[] {
  const tag = tagFromText(text);
  if (!tag || tags.includes(tag) || tags.length >= LIMITS.tagsMax) return [...tags];
  return [...tags, tag];
}

const GITHUB_PREFIX = `(?:https://${GITHUB_HOST.replace(/\./g, "\\.")}/)?`;
const REPO = new RegExp(`^${GITHUB_PREFIX}([A-Za-z0-9_.-]{1,39})/([A-Za-z0-9_.-]{1,100}?)(?:\\.git)?/?$`);

/** The lower-cased "owner/name" of a typed GitHub repository, or null. */
export function parseRepo(text: string): string | null {
  const match = REPO.exec(text.trim());
  return match ? `${match[1]}/${match[2]}`.toLowerCase() : null;
}

const PATH = /^[A-Za-z0-9_.-]+(?:\/[A-Za-z0-9_.-]+)*$/;
const RESERVED = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\..*)?$/i;

/** What is wrong with the path of an extra file, or null when it can be used. */
export function pathMessage(path: string): string | null {
  if (path === "") return bilingual("Path is empty.", "Yol boş.");
  if (path.length > LIMITS.pathMax || !PATH.test(path))
    return bilingual(
      "Use letters, digits, “.”, “-”, “_” and “/” only.",
      "Yalnız harf, rakam, “.”, “-”, “_” ve “/” kullan.",
    );
  if (path.split("/").some((segment) => segment === "." || segment === ".." || segment.endsWith(".") || RESERVED.test(segment)))
    return bilingual("Reserved or dotted name.", "Ayrılmış ya da noktayla biten ad.");
  if (path.toLowerCase() === "skill.md") return bilingual("SKILL.md is the Instructions editor.", "SKILL.md, Talimatlar düzenleyicisidir.");
  return null;
}

/** UTF-8 size of a text. */
export function byteSize(text: string): number {
  return new TextEncoder().encode(text).length;
}

/** A size in kilobytes of 1,000 bytes with at most one decimal. */
export function formatSize(bytes: number): string {
  const kilobytes = Math.round(bytes / 100) / 10;
  return `${formatDecimal(kilobytes, 1)} KB`;
}

/** Net credits of one sale after the site's fee, rounded down to whole credits. */
export function netCredits(price: number): number {
  return price - Math.floor((price * 15) / 1000);
}

/** Dollars earned per sale, two decimals. */
export function earningsPerSale(price: number): string {
  return formatUsd((netCredits(price) * 2) / 100, "always");
}

export function validPrice(price: number): boolean {
  return Number.isInteger(price) && price >= LIMITS.priceMin && price <= LIMITS.priceMax && price % LIMITS.priceStep === 0;
}
