/** How long the page must be quiet after a key before an animation moves again. */
export const TYPING_QUIET_MS = 600;

export type TypingHold = {
  /** Whether keys came lately. */
  held: () => boolean;
  /** Ends the hold at once, for what the scene must show now. */
  release: () => void;
  stop: () => void;
};

/**
 * Holds an animation (the landing's scenes, the companion) still while keys come in under `target`: from a key until it
 * has been quiet for TYPING_QUIET_MS. A frame of any animation has the whole window composited
 * again, which in software costs far more than a key; the page takes its keys one at a time, and
 * on a busy machine the frames would hold back the keys, the sooner for a click to overtake them.
 */
export function holdWhileTyping(target: EventTarget, onHold: () => void, onRelease: () => void): TypingHold {
  let timer = 0;
  const end = () => {
    timer = 0;
    onRelease();
  };
  const onKey = () => {
    if (timer) window.clearTimeout(timer);
    else onHold();
    timer = window.setTimeout(end, TYPING_QUIET_MS);
  };
  target.addEventListener("keydown", onKey, true);
  return {
    held: () => timer !== 0,
    release: () => {
      if (!timer) return;
      window.clearTimeout(timer);
      end();
    },
    stop: () => {
      target.removeEventListener("keydown", onKey, true);
      window.clearTimeout(timer);
      timer = 0;
    },
  };
}
