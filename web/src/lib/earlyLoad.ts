/**
 * A request a view starts the moment the user chooses it, so that it leaves before the view's first
 * render instead of after it. Started at most once per key for the page's life (only a first open
 * waits on rendering); the view's effect takes the started request once and asks afresh after that.
 */
export type EarlyLoad<K extends object, T> = {
  start(key: K): void;
  take(key: K): Promise<T>;
};

export function earlyLoad<K extends object, T>(load: (key: K) => Promise<T>): EarlyLoad<K, T> {
  const begun = new WeakSet<K>();
  const waiting = new WeakMap<K, Promise<T>>();
  return {
    start(key) {
      if (begun.has(key)) return;
      begun.add(key);
      const request = load(key);
      // Its failure is the taker's to read; left untaken it must not surface as unhandled.
      request.catch(() => undefined);
      waiting.set(key, request);
    },
    take(key) {
      begun.add(key);
      const request = waiting.get(key);
      waiting.delete(key);
      return request ?? load(key);
    },
  };
}
