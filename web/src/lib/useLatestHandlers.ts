import { useLayoutEffect, useRef } from "react";

type Handlers = Record<string, (...args: never[]) => unknown>;

/**
 * One object of handlers that keeps its identity across renders while each call goes to the handler
 * of the latest render: a memoised child that takes it is not drawn again because a parent made new
 * closures, and it never calls one that closed over old state.
 */
export function useLatestHandlers<T extends Handlers>(handlers: T): T {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  const stable = useRef<T | null>(null);
  if (!stable.current) {
    const forwarding: Handlers = {};
    for (const name of Object.keys(handlers)) {
      forwarding[name] = (...args: never[]) => latest.current[name](...args);
    }
    stable.current = forwarding as T;
  }
  return stable.current;
}
