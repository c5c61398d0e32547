import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { bilingual } from "../i18n/language";
import { kept } from "../restart/kept";
import { isOutOfReach } from "../site/errors";
import type { SessionState, SessionStoreImpl } from "../site/session";
import type { AccountShown } from "./AccountMenu";

export type Gate = { reason: string; step: "form" | "verify" } | null;

type Inputs = {
  session: SessionState;
  sessionStore: Pick<SessionStoreImpl, "snapshot" | "logout">;
  inHost: boolean;
  showToast: (text: string) => void;
};

/**
 * Who uses the workspace: the signed-in account once accepted, the local preview in a browser, or
 * nobody (the landing). Screens that need an account (or a verified one) ask through the gate,
 * which shows the sign-in dialog and answers every waiting request when it closes.
 */
export function useAccountGate({ session, sessionStore, inHost, showToast }: Inputs) {
  const [boot, setBoot] = useState(true);
  const [accepted, setAccepted] = useState(false);
  const [previewChosen, setPreviewChosen] = useState(false);
  const userSignOut = useRef(false);
  const previousUser = useRef(session.user);
  const [gate, setGate] = useState<Gate>(null);
  const waiting = useRef<((value: boolean) => void)[]>([]);

  // Boot phase: ends once a user is known or the session is no longer being checked.
  useEffect(() => {
    if (!boot) return;
    if (session.user || session.status !== "signing-in") {
      setBoot(false);
      if (session.user) setAccepted(true);
      // A page started again with no account signed in: what the page before kept was an account's.
      else kept().forget();
    }
  }, [boot, session.user, session.status]);

  const answerWaiting = useCallback((value: (index: number) => boolean) => {
    const list = waiting.current;
    waiting.current = [];
    list.forEach((resolve, index) => resolve(value(index)));
  }, []);

  // Losing the session.
  useEffect(() => {
    const before = previousUser.current;
    previousUser.current = session.user;
    if (before && !session.user && session.status === "signed-out") {
      if (accepted && !userSignOut.current) showToast(bilingual("Signed out. Please sign in again.", "Oturum kapandı. Lütfen yeniden giriş yap."));
      userSignOut.current = false;
      setAccepted(false);
      // Screens of the account not shown since the page was started again must not bring its drafts to the next.
      kept().forget();
      setGate(null);
      answerWaiting(() => false);
    }
  }, [session.user, session.status, accepted, showToast, answerWaiting]);

  const account: AccountShown | null = useMemo(() => {
    const user = session.user;
    if (accepted && user) {
      const total = session.me?.credits?.total;
      return {
        name: user.name || user.email.split("@")[0],
        email: user.email,
        verified: user.emailVerified,
        credits: typeof total === "number" ? total : undefined,
        offline: isOutOfReach(session.error),
      };
    }
    if (previewChosen && !inHost) return { name: bilingual("Local preview", "Yerel önizleme"), email: "", preview: true };
    return null;
  }, [accepted, session, previewChosen, inHost]);

  const requireAccount = useCallback(
    (reason: string) => {
      if (accepted && sessionStore.snapshot().user) return Promise.resolve(true);
      return new Promise<boolean>((resolve) => {
        waiting.current.push(resolve);
        setGate((current) => current ?? { reason, step: "form" });
      });
    },
    [accepted, sessionStore],
  );

  const requireVerified = useCallback(
    async (reason: string) => {
      const user = accepted ? sessionStore.snapshot().user : null;
      if (!user) {
        const ok = await requireAccount(reason);
        return ok && sessionStore.snapshot().user?.emailVerified === true;
      }
      if (user.emailVerified) return true;
      return new Promise<boolean>((resolve) => {
        waiting.current.push(resolve);
        setGate({ reason, step: "verify" });
      });
    },
    [accepted, requireAccount, sessionStore],
  );

  /** The account the landing or the gate's dialog signed in is taken on. */
  const acceptAccount = () => {
    setAccepted(true);
    setPreviewChosen(false);
  };

  const acceptFromGate = () => {
    const step = gate?.step ?? "form";
    const user = sessionStore.snapshot().user;
    acceptAccount();
    if (step !== "verify") {
      const who = user?.name || user?.email || "";
      showToast(bilingual(`Signed in as ${who}.`, `${who} olarak giriş yapıldı.`));
    } else if (user?.emailVerified) showToast(bilingual("Email verified.", "E-posta doğrulandı."));
    setGate(null);
    answerWaiting(() => !!user && (step !== "verify" || user.emailVerified));
  };

  const closeGate = () => {
    setGate(null);
    answerWaiting(() => false);
  };

  /** Leaves the preview, or signs the account out; `leave` then takes the page home. */
  const signOut = (leave: () => void) => {
    if (!session.user && previewChosen) {
      setPreviewChosen(false);
      leave();
      return;
    }
    userSignOut.current = true;
    setAccepted(false);
    void sessionStore.logout();
    leave();
  };

  return {
    boot,
    account,
    /** The signed-in account is in use (not the preview, not the landing). */
    signedIn: accepted && session.user !== null,
    gate,
    requireAccount,
    requireVerified,
    acceptAccount,
    acceptFromGate,
    closeGate,
    choosePreview: () => setPreviewChosen(true),
    signOut,
  };
}
