export const PLANS_SECTION = "collections-plans";

/** Brings the plans section into view and focuses its heading, once a closing sheet has let go of the focus. */
export function goToPlans(reducedMotion: boolean): void {
  window.setTimeout(() => {
    const section = document.getElementById(PLANS_SECTION);
    if (!section) return;
    section.scrollIntoView?.({ behavior: reducedMotion ? "auto" : "smooth", block: "start" });
    section.querySelector<HTMLElement>("h2")?.focus({ preventScroll: true });
  }, 60);
}
