import { useCallback, useEffect, useId, useLayoutEffect, useState, type Dispatch, type SetStateAction } from "react";
import { kept } from "./kept";

type Options<T> = {
  /** What may come back: by default a value of the empty one's type (objects need their own test). */
  accept?: (value: unknown) => value is T;
  /** The value when nothing comes back; the empty one unless given. */
  start?: T;
  /** What the line that says the page was started again calls it, should what was kept not come back. */
  name: () => string;
};

/** Longer than anything typed into the page's fields; a longer text was not kept by the page. */
const LONGEST_DRAFT = 65_536;

const sameKind =
  <T,>(empty: T) =>
  (value: unknown): value is T =>
    value !== null && typeof value === typeof empty && (typeof value !== "string" || value.length <= LONGEST_DRAFT);

/**
 * A value a component keeps for a page started again: the one the page before kept under `key` at first (or the
 * start), and `keep` for each change after. It is kept while the component shows and dropped when it leaves, as
 * its state would be; a value equal to `empty` is nothing to keep. A null key keeps nothing. The key stays the same
 * for the component's life (a component for another subject is another component). What was kept and is not
 * accepted is named on the line, by `name`.
 */
export function useKeptSlot<T>(key: string | null, empty: T, options: Options<T>): { initial: T; keep: (value: T) => void } {
  const { accept = sameKind(empty), start = empty, name } = options;
  const [initial] = useState<T>(() => {
    if (key === null) return start;
    const value = kept().take(key);
    if (value === undefined) return start;
    if (accept(value)) return value;
    kept().lost(name());
    return start;
  });
  const emptyText = JSON.stringify(empty);
  const keep = useCallback(
    (value: T) => {
      if (key === null) return;
      if (JSON.stringify(value) === emptyText) kept().drop(key);
      else kept().keep(key, value);
    },
    [key, emptyText],
  );
  // The value that came back is this page's to keep now: the page before's copy left the storage as this one started.
  // Kept as the component mounts, before anything typed into it can be kept.
  useLayoutEffect(() => {
    keep(initial);
    return () => {
      if (key !== null) kept().drop(key);
    };
  }, [keep]);
  return { initial, keep };
}

/** A component's state kept as `useKeptSlot` keeps a value: a draft that a page started again brings back. */
export function useKeptDraft<T>(key: string | null, empty: T, options: Options<T>): [T, Dispatch<SetStateAction<T>>] {
  const { initial, keep } = useKeptSlot(key, empty, options);
  const [value, setValue] = useState<T>(initial);
  useEffect(() => keep(value), [keep, value]);
  return [value, setValue];
}

/**
 * Notes, while `open`, that something is open which a page started again does not bring back, so that the line
 * that says the page was started again can name what was closed; `name` is read once it shows.
 */
export function useNamedWhileOpen(open: boolean, name: () => string | null | undefined): void {
  const id = useId();
  useEffect(() => {
    const shown = open ? name()?.trim() : null;
    if (!shown) return;
    kept().keepOpen(id, shown);
    return () => kept().dropOpen(id);
  }, [id, open]);
}
