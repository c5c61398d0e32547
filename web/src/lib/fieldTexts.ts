import { useSyncExternalStore } from "react";

/**
 * What a form's text fields hold, kept beside the form rather than in its state: a key renders
 * again only what shows the text it changed (its counter, a message that changes with it), never
 * the whole form, so a field keeps up with its keys on a busy machine. The form reads the texts
 * when it needs them, to send or check them, and sets them when a step clears or fills a field.
 */
export type FieldTexts<T extends object> = {
  values: () => T;
  set: <K extends keyof T>(field: K, text: T[K]) => void;
  subscribe: (listener: () => void) => () => void;
};

export function createFieldTexts<T extends object>(initial: T): FieldTexts<T> {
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

/** What `select` reads of the texts, rendered again only when that changes: select a text, a number or a message, not a new object. */
export function useFieldText<T extends object, S extends string | number | boolean | undefined>(texts: FieldTexts<T>, select: (values: T) => S): S {
  const read = () => select(texts.values());
  return useSyncExternalStore(texts.subscribe, read, read);
}
