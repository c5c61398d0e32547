/** A desktop id of an item of the site's live catalog: "quv-live:" and the item's slug on the site. */
const LIVE_ID = /^quv-live:([A-Za-z0-9_-]{1,160})$/;

export function isLiveId(id: string): boolean {
  return LIVE_ID.test(id);
}

/** The site slug of a live desktop id, or none. */
export function liveSlug(id: string): string | undefined {
  return LIVE_ID.exec(id)?.[1];
}
