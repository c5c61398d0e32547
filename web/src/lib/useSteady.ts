import { useMemo } from "react";
import { useLatestHandlers } from "./useLatestHandlers";

type Handlers = Record<string, (...args: never[]) => unknown>;

/**
 * One object of `data` and `actions` that keeps its identity while every value of `data` stays the same, so that
 * what reads it (through a context, or as a memoised prop) is drawn again when one of those values changes, not
 * each time its maker renders for something else. `data` holds values, and functions that read them, made anew
 * when what they read changes; each action calls the action of the latest render.
 */
export function useSteady<D extends object, A extends Handlers>(data: D, actions: A): D & A {
  const handlers = useLatestHandlers(actions);
  // `data` has the same keys in every render, so the list of its values keeps its length.
  return useMemo(() => ({ ...data, ...handlers }), [handlers, ...Object.values(data)]);
}
