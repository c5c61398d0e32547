import { flushSync } from "react-dom";
import { sendPressesThroughTransitions } from "./transitionPresses";

type ViewTransition = { skipTransition(): void; finished: Promise<void>; ready: Promise<void>; updateCallbackDone: Promise<void> };
type TransitionDocument = Document & {
  startViewTransition?: (options: { update: () => void; types?: string[] } | (() => void)) => ViewTransition;
};

// The transition that runs now, which a press ends; presses are watched from the first one on.
let running: ViewTransition | null = null;
let watchingPresses = false;

/**
 * Runs a change inside the document's view transition when that facility exists, motion is not
 * reduced and the page is visible and focused; otherwise at once. A change that has not run after
 * 250 ms runs without the transition; a transition still running after 1,500 ms is skipped, and so is
 * one that a press meets (see transitionPresses.ts).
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
    if (!watchingPresses) {
      watchingPresses = true;
      sendPressesThroughTransitions(() => running);
    }
    const transition = doc.startViewTransition({ update: once, types });
    running = transition;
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
    // Forgotten in the first callback of its end, so that whatever waits for that end finds it gone.
    const forget = () => {
      if (running === transition) running = null;
    };
    transition.finished.then(() => {
      window.clearTimeout(late);
      window.clearTimeout(stuck);
      forget();
    }, forget);
  } catch {
    once();
  }
}
