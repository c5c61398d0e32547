import { useRef } from "react";

/**
 * The value of an earlier render while `same` holds between it and the new one. React computes a state again at
 * every render while an update of lower priority (a transition) waits in its queue, so a state that updaters build
 * as a new object would be a new object at every render; effects and memoised children that follow it see a new
 * object only when its content differs.
 */
export function useKeptWhileSame<T>(value: T, same: (kept: T, value: T) => boolean): T {
  const kept = useRef(value);
  if (kept.current !== value && !same(kept.current, value)) kept.current = value;
  return kept.current;
}
