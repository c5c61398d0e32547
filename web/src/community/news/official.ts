import { credits } from "../../collections/bundles";
import type { CatalogItem } from "../../bridge/types";
import { countLabel } from "../../i18n/format";
import { bilingual } from "../../i18n/language";
import { validId, validSlug, type ItemTarget } from "./feed";

export type OfficialPick = {
  skill: string;
  kind: string;
  note?: string | null;
  noteEn?: string | null;
  by?: string | null;
  card?: {
    id?: string | null;
    slug?: string | null;
    title?: string | null;
    description?: string | null;
    summary?: string | null;
    repo?: string | null;
    stars?: number | null;
    price?: number | null;
    owner?: string | null;
  } | null;
};

const keyId = (key: string) => key.slice(key.indexOf(":") + 1);

/** The catalog slug a "p:" pick is found by. */
export function pickSlug(pick: OfficialPick): string | null {
  if (!pick.skill.startsWith("p:")) return null;
  return pick.card?.id || keyId(pick.skill) || null;
}

/** Where a pick leads; a "p:" pick is found in the catalog by its slug. */
export function pickTarget(pick: OfficialPick): ItemTarget | null {
  const prefix = pick.skill.slice(0, 2);
  const id = keyId(pick.skill);
  switch (prefix) {
    case "p:": {
      const slug = pickSlug(pick);
      return validSlug(slug) ? { kind: "find", slug } : null;
    }
    case "k:": {
      const slug = pick.card?.slug || id;
      return validSlug(slug) ? { kind: "tool", id: `quv-live:${slug}` } : null;
    }
    case "u:": {
      const product = pick.card?.id || id;
      return validId(product) ? { kind: "product", id: product } : null;
    }
    case "b:": {
      const bundle = pick.card?.id || id;
      return validId(bundle) ? { kind: "bundle", id: bundle, title: pick.card?.title ?? "" } : null;
    }
    default:
      return null;
  }
}

/** The note in the interface language when there is one, with the language it is in. */
export function pickNote(pick: OfficialPick, language: "en" | "tr"): { text: string; lang: "en" | "tr" } | null {
  if (language !== "tr" && pick.noteEn?.trim()) return { text: pick.noteEn, lang: "en" };
  return pick.note?.trim() ? { text: pick.note, lang: "tr" } : null;
}

/** The facts line of a pick card: repository, stars, price and owner, the first two from the catalog when the card lacks them. */
export function pickFacts(pick: OfficialPick, found: Pick<CatalogItem, "repo" | "stars"> | null | undefined): string[] {
  const card = pick.card ?? {};
  const repo = card.repo || found?.repo || "";
  const stars = typeof card.stars === "number" ? card.stars : found?.stars;
  const facts: string[] = [];
  if (repo) facts.push(repo);
  if (typeof stars === "number") facts.push(countLabel(stars, ["GitHub star", "GitHub stars"], "GitHub yıldızı"));
  if (typeof card.price === "number" && card.price > 0) facts.push(credits(card.price));
  if (card.owner) facts.push(bilingual(`by ${card.owner}`, `${card.owner} tarafından`));
  return facts;
}

export function pickKindLabel(kind: string): string {
  if (kind === "mcp") return bilingual("MCP server", "MCP sunucusu");
  if (kind === "paket") return bilingual("Bundle", "Paket");
  return bilingual("Skill", "Skill");
}

export type Publisher = {
  id: string;
  name: string;
  handle?: string | null;
  avatar?: string | null;
  staff?: boolean;
  tier?: number | null;
  followers: number;
  products?: number | null;
  repos?: number | null;
  since?: number | null;
  community?: string | null;
};

const THIRTY_DAYS_MS = 2_592_000_000;

export function tierLabel(tier: number | null | undefined): string {
  if ((tier ?? 0) >= 3) return bilingual("Partner", "Partner");
  if (tier === 2) return bilingual("Approved", "Onaylı");
  return bilingual("Publisher", "Yayıncı");
}

/** Whether a publisher joined within the last 30 days. */
export function isNewPublisher(since: number | null | undefined, now: number): boolean {
  return typeof since === "number" && since <= now && now - since <= THIRTY_DAYS_MS;
}

/**
 * The follow states of a directory, changed at once on a click and put back when the site refuses.
 * One toggle runs at a time.
 */
export type FollowState = { following: ReadonlySet<string>; running: string | null };

export function startFollow(state: FollowState, user: string): { state: FollowState; on: boolean } | null {
  if (state.running) return null;
  const on = !state.following.has(user);
  const following = new Set(state.following);
  if (on) following.add(user);
  else following.delete(user);
  return { state: { following, running: user }, on };
}

export function settleFollow(state: FollowState, user: string, on: boolean, ok: boolean): FollowState {
  const following = new Set(state.following);
  if (ok === on) following.add(user);
  else following.delete(user);
  return { following, running: null };
}

export function followFailureText(kind: string): string | null {
  switch (kind) {
    case "notFound":
      return bilingual("You cannot follow this person.", "Bu kişiyi takip edemezsin.");
    case "validation":
      return bilingual("This publisher cannot be followed.", "Bu yayıncı takip edilemiyor.");
    case "unauthenticated":
      return bilingual("Sign in to follow publishers.", "Yayıncıları takip etmek için giriş yap.");
    case "rateLimited":
      return bilingual("Too many tries for now. Try again in a minute.", "Şimdilik çok fazla deneme. Bir dakika sonra yeniden dene.");
    default:
      return null;
  }
}
