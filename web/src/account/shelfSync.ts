import { countLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { toSiteError, type SiteError } from "../site/errors";
import { liveSlug } from "../lib/liveId";
import type { ShelfItem } from "../site/models";

export const SHELF_CAPACITY = 200;
export const SIGN_IN_MERGED_KEY = "quv.site.shelf-merged";
export const DASHBOARD_MERGED_KEY = "quv.account.shelf-merged";

export type ShelfPlan = { upload: string[]; overflow: string[]; adopt: string[]; localOnly: string[] };

/** What a merge of the local favourites and the shelf does: slugs to upload, those that do not fit, shelf ids to adopt. */
export function planShelf(favorites: readonly string[], shelf: readonly ShelfItem[], capacity = SHELF_CAPACITY): ShelfPlan {
  const onShelf = new Set(shelf.map((item) => item.id));
  const localOnly: string[] = [];
  const candidates: string[] = [];
  for (const id of favorites) {
    const slug = liveSlug(id);
    if (slug === undefined) localOnly.push(id);
    else if (!onShelf.has(slug) && !candidates.includes(slug)) candidates.push(slug);
  }
  const room = Math.max(0, capacity - shelf.length);
  const local = new Set(favorites);
  const adopt = [...new Set(shelf.map((item) => item.localId ?? "").filter((id) => id !== "" && !local.has(id)))];
  return { upload: candidates.slice(0, room), overflow: candidates.slice(room), adopt, localOnly };
}

/** A stored list of texts; anything else reads as empty. */
export function readTextList(key: string): string[] {
  try {
    const value: unknown = JSON.parse(window.localStorage.getItem(key) ?? "[]");
    return Array.isArray(value) && value.every((entry) => typeof entry === "string") ? value : [];
  } catch {
    return [];
  }
}

function writeTextList(key: string, list: string[]): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(list));
  } catch {
    // Not recorded: the merge runs again on a later page, which changes nothing on the shelf.
  }
}

export type ShelfSite = {
  siteShelf: () => Promise<unknown>;
  siteShelfAdd: (skill: string) => Promise<unknown>;
  siteShelfRemove: (skill: string) => Promise<unknown>;
};

export type MergeResult = { favorites: string[]; uploaded: number; adopted: number; overflow: number };

const SKIPPED_AT_SIGN_IN = new Set(["conflict", "validation", "notFound"]);

export const readShelf = (value: unknown): ShelfItem[] =>
  Array.isArray(value) ? value.filter((item): item is ShelfItem => item !== null && typeof item === "object" && typeof (item as ShelfItem).id === "string") : [];

/**
 * The one-time merge of an account's local favourites into its shelf at sign-in. Answers null when it
 * did not run (already merged) and throws when it failed; only a finished merge is recorded.
 */
export async function mergeAtSignIn(
  email: string,
  favorites: readonly string[],
  site: ShelfSite,
  addFavorites: (ids: string[]) => Promise<string[]>,
): Promise<MergeResult | null> {
  const address = email.toLowerCase();
  if (readTextList(SIGN_IN_MERGED_KEY).includes(address)) return null;
  const plan = planShelf(favorites, readShelf(await site.siteShelf()));
  let uploaded = 0;
  for (const slug of plan.upload) {
    try {
      await site.siteShelfAdd(slug);
      uploaded += 1;
    } catch (failure) {
      if (!SKIPPED_AT_SIGN_IN.has(toSiteError(failure).kind)) throw failure;
    }
  }
  let merged = [...favorites];
  let adopted = 0;
  if (plan.adopt.length > 0) {
    merged = await addFavorites(plan.adopt);
    adopted = plan.adopt.filter((id) => merged.includes(id)).length;
  }
  writeTextList(SIGN_IN_MERGED_KEY, [...readTextList(SIGN_IN_MERGED_KEY).filter((entry) => entry !== address), address].slice(-20));
  return { favorites: merged, uploaded, adopted, overflow: plan.overflow.length };
}

/** The toasts a finished sign-in merge shows. */
export function mergeToasts(result: MergeResult): { text: string; error: boolean }[] {
  const toasts: { text: string; error: boolean }[] = [];
  const synced = result.uploaded + result.adopted;
  if (synced > 0) {
    const count = countLabel(synced, ["favourite", "favourites"], "favori");
    toasts.push({ text: bilingual(`Synced ${count}.`, `${count} eşitlendi.`), error: false });
  }
  if (result.overflow > 0) {
    const count = countLabel(result.overflow, ["favourite", "favourites"], "favori");
    toasts.push({
      text: bilingual(`Your ${SITE_HOST} shelf is full: ${count} stayed on this computer.`, `${SITE_HOST} rafın dolu: ${count} bu bilgisayarda kaldı.`),
      error: true,
    });
  }
  return toasts;
}

const KEPT_LOCALLY = new Set(["offline", "timeout", "unavailable", "unauthenticated"]);

/**
 * Mirrors a local favourite toggle on the shelf. Answers null when the shelf followed or the local change
 * stays (a passing failure), else the failure to show after the local toggle was undone by the caller.
 */
export async function mirrorToggle(id: string, wasFavorite: boolean, site: ShelfSite): Promise<SiteError | null> {
  try {
    if (wasFavorite) await site.siteShelfRemove(id);
    else await site.siteShelfAdd(id);
    return null;
  } catch (failure) {
    const error = toSiteError(failure);
    return KEPT_LOCALLY.has(error.kind) ? null : error;
  }
}


/**
 * The dashboard's merge, once per dashboard and account: uploads what fits, skipping refused slugs and
 * stopping at any other failure. The address is recorded only when the merge finished, so a merge
 * stopped by a lost connection runs again. Answers whether the shelf should be read again.
 */
export async function dashboardMerge(email: string, favorites: readonly string[], shelf: readonly ShelfItem[], site: ShelfSite): Promise<boolean> {
  if (readTextList(DASHBOARD_MERGED_KEY).includes(email)) return false;
  const plan = planShelf(favorites, shelf);
  let finished = true;
  for (const slug of plan.upload) {
    try {
      await site.siteShelfAdd(slug);
    } catch (failure) {
      const kind = toSiteError(failure).kind;
      if (kind === "conflict" || kind === "validation") continue;
      finished = false;
      break;
    }
  }
  if (finished) writeTextList(DASHBOARD_MERGED_KEY, [...readTextList(DASHBOARD_MERGED_KEY), email]);
  return plan.upload.length > 0 || plan.overflow.length > 0;
}
