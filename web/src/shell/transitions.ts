import { flushSync } from "react-dom";

type ViewTransition = { skipTransition(): void; finished: Promise<void>; ready: Promise<void>; updateCallbackDone: Promise<void> };
type TransitionDocument = Document & {
  startViewTransition?: (options: { update: () => void; types?: string[] } | (() => void)) => ViewTransition;
};

/**
 * Runs a change inside the document's view transition when that facility exists, motion is not
 * reduced and the page is visible and focused; otherwise at once. A change that has not run after
 * 250 ms runs without the transition; a transition still running after 1,500 ms is skipped.
 */
export function runTransition(types: string[], change: () => void, reducedMotion: boolean): void {
  const doc = document as TransitionDocument;
  if (!doc.startViewTransition || reducedMotion || doc.visibilityState !== "visible" || !doc.hasFocus()) {
    change();
    return;
  }
  let ran = false;
  const once = () => {
    if (ran) return;
    ran = true;
    flushSync(change);
  };
  try {
    const transition = doc.startViewTransition({ update: once, types });
    // A skipped transition rejects these two; the change itself has run (or runs below) all the same.
    transition.ready.catch(() => undefined);
    transition.updateCallbackDone.catch(() => undefined);
    const late = window.setTimeout(() => {
      if (!ran) {
        transition.skipTransition();
        once();
      }
    }, 250);
    const stuck = window.setTimeout(() => transition.skipTransition(), 1500);
    transition.finished.then(
      () => {
        window.clearTimeout(late);
        window.clearTimeout(stuck);
      },
      () => undefined,
    );
  } catch {
    once();
  }
}
