/** Update posts of skills as the site sends them, and the rules every screen reads them by. */

export type UpdatePost = {
  skill: string;
  title?: string;
  version?: string;
  at?: number | null;
  note?: string;
  post?: { body?: string } | null;
  auto?: boolean;
  measure?: string;
  before?: number | null;
  after?: number | null;
  measuredAt?: number | string | null;
};

export type LatestUpdate = { version: string; at: number };

const KEY = /^[ku]:[A-Za-z0-9][A-Za-z0-9._-]{0,159}$/;

/** The site's key of a catalog item's updates, or none for items the site does not announce. */
export function skillUpdateKey(itemId: string): string | undefined {
  const id = itemId.trim();
  let key: string | undefined;
  if (id.startsWith("quv-live:")) key = `k:${id.slice("quv-live:".length)}`;
  else if (id.startsWith("urun:")) key = `u:${id.slice("urun:".length)}`;
  else if (id.startsWith("product:")) key = `u:${id.slice("product:".length)}`;
  else if (id.startsWith("k:") || id.startsWith("u:")) key = id;
  return key && KEY.test(key) ? key : undefined;
}

export type SkillUpdateTarget = { kind: "tool"; id: string } | { kind: "product"; id: string };

export function skillUpdateTarget(key: string): SkillUpdateTarget | undefined {
  if (key.startsWith("k:") && key.length > 2) return { kind: "tool", id: `quv-live:${key.slice(2)}` };
  if (key.startsWith("u:") && key.length > 2) return { kind: "product", id: key.slice(2) };
  return undefined;
}

/** A post time in milliseconds: small values are seconds; missing, odd or non-positive ones none. */
export function postTime(at: unknown): number | undefined {
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return undefined;
  return at < 1_000_000_000_000 ? at * 1000 : at;
}

export function postTimeIso(at: unknown): string | undefined {
  const ms = postTime(at);
  return ms === undefined ? undefined : new Date(ms).toISOString();
}

/** An install time (ISO text) in milliseconds; a time without a zone is UTC, a date alone midnight UTC. */
export function installTime(text: unknown): number | undefined {
  if (typeof text !== "string") return undefined;
  let value = text.trim();
  if (!value) return undefined;
  if (/T\d/.test(value) && !/(Z|[+-]\d{2}:?\d{2})$/.test(value)) value += "Z";
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : undefined;
}

/** The post with the greatest time (the first on ties; posts without a time skipped). */
export function latestOf(posts: UpdatePost[]): LatestUpdate | null {
  let best: { post: UpdatePost; at: number } | undefined;
  for (const post of posts) {
    const at = postTime(post.at);
    if (at !== undefined && (!best || at > best.at)) best = { post, at };
  }
  return best ? { version: String(best.post.version ?? ""), at: best.at } : null;
}

export function latestPost(posts: UpdatePost[]): UpdatePost | undefined {
  let best: { post: UpdatePost; at: number } | undefined;
  for (const post of posts) {
    const at = postTime(post.at);
    if (at !== undefined && (!best || at > best.at)) best = { post, at };
  }
  return best?.post;
}

/** Posts as the site answered them; anything that is not a list of objects is none. */
export function readPosts(answer: unknown): UpdatePost[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter((post): post is UpdatePost => !!post && typeof post === "object" && typeof (post as UpdatePost).skill === "string");
}
