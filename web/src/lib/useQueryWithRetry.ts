import { useEffect, useState } from "react";

type Stored<Q, T> = { query: Q; attempt: number; data: T | null };

/**
 * Loads data for a query whenever the query, the loader, the flag or the attempt changes. Answers that
 * arrive after the inputs changed are dropped; `data` is only what belongs to the current query and
 * attempt, `previous` the last answer stored.
 */
export function useQueryWithRetry<Q, T>(loader: (query: Q) => Promise<T>, query: Q, enabled: boolean) {
  const [attempt, setAttempt] = useState(0);
  const [stored, setStored] = useState<Stored<Q, T> | null>(null);

  useEffect(() => {
    if (!enabled) return;
    let current = true;
    loader(query).then(
      (data) => current && setStored({ query, attempt, data }),
      () => current && setStored({ query, attempt, data: null }),
    );
    return () => {
      current = false;
    };
  }, [loader, query, enabled, attempt]);

  const fresh = stored !== null && stored.query === query && stored.attempt === attempt;
  return {
    data: fresh ? stored.data : undefined,
    previous: stored?.data ?? undefined,
    retry: () => setAttempt((n) => n + 1),
  };
}
