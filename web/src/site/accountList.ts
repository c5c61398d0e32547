import { useCallback, useEffect, useRef, useState } from "react";
import { toSiteError, type SiteError } from "./errors";
import { useSession, type SessionStoreImpl } from "./session";

export type AccountListState<T> = {
  status: "signed-out" | "loading" | "ready" | "error";
  data: T | null;
  error: SiteError | null;
  empty: boolean;
  reload: () => void;
};

/**
 * Loads one of the signed-in user's lists, keyed by the user's e-mail; stale answers are dropped. A reload
 * keeps the list on show only while it is the same account's: another account never sees it, even loading.
 */
export function useAccountList<T>(
  loader: () => Promise<T>,
  isEmpty: (data: T) => boolean,
  store?: SessionStoreImpl,
): AccountListState<T> {
  const session = useSession(store);
  const key = session.status === "signed-in" ? (session.user?.email ?? "") : null;
  const [state, setState] = useState<{ status: AccountListState<T>["status"]; data: T | null; error: SiteError | null; of: string | null }>(
    { status: "signed-out", data: null, error: null, of: null },
  );
  const request = useRef(0);
  const loaderRef = useRef(loader);
  loaderRef.current = loader;

  const reload = useCallback(() => {
    const number = ++request.current;
    if (key === null) {
      setState({ status: "signed-out", data: null, error: null, of: null });
      return;
    }
    setState((previous) => ({ status: "loading", data: previous.of === key ? previous.data : null, error: null, of: key }));
    loaderRef.current().then(
      (data) => {
        if (number === request.current) setState({ status: "ready", data, error: null, of: key });
      },
      (failure: unknown) => {
        if (number === request.current)
          setState((previous) => ({ ...previous, status: "error", error: toSiteError(failure) }));
      },
    );
  }, [key]);

  useEffect(() => {
    reload();
    return () => {
      request.current += 1;
    };
  }, [reload]);

  const empty = state.status === "ready" && state.data !== null && isEmpty(state.data);
  const { status, data, error } = state;
  return { status, data, error, empty, reload };
}
