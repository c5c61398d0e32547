/**
 * Points of the first workspace load on the page's performance timeline, so that the time from the
 * sign-in's answer to the first cards can be read from the running window (the window tests log it).
 * Each is set once for the page's life: a later sign-in or page of cards is not a first load.
 */
export const LOAD_MARKS = {
  signingIn: "quv:signing-in",
  signedIn: "quv:signed-in",
  firstCards: "quv:first-cards",
} as const;

export function markOnce(name: (typeof LOAD_MARKS)[keyof typeof LOAD_MARKS]): void {
  if (typeof performance?.mark !== "function") return;
  if (performance.getEntriesByName(name, "mark").length > 0) return;
  performance.mark(name);
}
