/**
 * Serialises saves: each call waits for the previous one (whatever its outcome), then saves the
 * current values merged with its patch and applies the answer. A failure rejects only its own call.
 */
export function saveQueue<T extends object>(
  current: () => T,
  save: (values: T) => Promise<T>,
  apply: (saved: T) => void,
): (patch: Partial<T>) => Promise<T> {
  let tail: Promise<unknown> = Promise.resolve();
  return (patch) => {
    const run = tail.then(async () => {
      const saved = await save({ ...current(), ...patch });
      apply(saved);
      return saved;
    });
    tail = run.catch(() => undefined);
    return run;
  };
}
