import { useSyncExternalStore } from "react";
import type { CardValues } from "./signInTexts";

/**
 * What the sign-in card's fields hold, kept beside the card rather than in its state: a key
 * renders again only what shows the text it changed (its field, the password checklist, a message
 * that changes with it), never the whole card. The card reads the texts when it needs them, to
 * send or check them, and sets them when a step clears or fills a field.
 */
export type CardTexts = {
  values: () => CardValues;
  set: (field: keyof CardValues, text: string) => void;
  subscribe: (listener: () => void) => () => void;
};

export function createCardTexts(initial: CardValues): CardTexts {
  let values = initial;
  const listeners = new Set<() => void>();
  return {
    values: () => values,
    set: (field, text) => {
      if (values[field] === text) return;
      values = { ...values, [field]: text };
      listeners.forEach((listener) => listener());
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** What `select` reads of the texts, rendered again only when that changes: select a text or a message, not a new object. */
export function useCardText<T extends string | boolean | undefined>(texts: CardTexts, select: (values: CardValues) => T): T {
  const read = () => select(texts.values());
  return useSyncExternalStore(texts.subscribe, read, read);
}
