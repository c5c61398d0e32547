import { useSyncExternalStore } from "react";
import { onSiteSession as defaultOnSession, type SessionEvent } from "./call";
import { site as defaultCommands, type SiteCommands } from "./commands";
import { isTransient, toSiteError, type SiteError } from "./errors";
import type { Me, SiteUser } from "./models";
import { LOAD_MARKS, markOnce } from "../lib/loadMarks";

export type SessionStatus = "signing-in" | "signed-in" | "signed-out" | "error";

export type SessionState = {
  status: SessionStatus;
  user: SiteUser | null;
  me: Me | null;
  error: SiteError | null;
  /** False when no keyring on this computer keeps the sign-in: it then lasts until the app quits. */
  keyring?: boolean;
};

type SessionCommands = Pick<
  SiteCommands,
  | "siteSession"
  | "siteMe"
  | "siteLogin"
  | "siteRegister"
  | "siteLogout"
  | "siteVerifyEmail"
  | "siteResendVerification"
  | "siteAccountUpdate"
>;

type Listener = () => void;

/** The one session record of the page, from which every screen learns whether a user is signed in. */
export class SessionStoreImpl {
  private state: SessionState = { status: "signing-in", user: null, me: null, error: null, keyring: true };
  private listeners = new Set<Listener>();
  private started = false;
  /** Bumped by every refresh and every sign-in or sign-out, so an older refresh's answer is dropped. */
  private generation = 0;
  /** A saved sign-in waits for the keyring: the "site-session" that brings it is followed by the reading of the account that every start does. */
  private awaitingSaved = false;

  constructor(
    private readonly commands: SessionCommands,
    private readonly onSessionEvent: (listener: (event: SessionEvent) => void) => () => void,
  ) {}

  snapshot = (): SessionState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    if (!this.started) {
      this.started = true;
      this.onSessionEvent((event) => this.applyEvent(event));
      void this.refresh();
    }
    return () => {
      this.listeners.delete(listener);
    };
  };

  private set(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private applyEvent(event: SessionEvent): void {
    const saved = this.awaitingSaved;
    this.awaitingSaved = false;
    if (saved && event.signedIn) {
      void this.refresh();
      return;
    }
    this.generation += 1;
    const keyring = event.keyring !== false;
    if (event.signedIn) this.set({ status: "signed-in", user: event.user ?? this.state.user, error: null, keyring });
    else this.set({ status: "signed-out", user: null, me: null, keyring });
  }

  async refresh(): Promise<Me | null> {
    const generation = ++this.generation;
    const current = () => generation === this.generation;
    let known = this.state.user;
    try {
      const session = await this.commands.siteSession();
      if (!current()) return this.state.me;
      const keyring = session.keyring !== false;
      // The check goes on, showing nobody signed out, until "site-session" says how the saved sign-in came out.
      this.awaitingSaved = session.pending === true;
      if (session.pending) {
        this.set({ status: "signing-in", keyring });
        return null;
      }
      if (!session.signedIn) {
        this.set({ status: "signed-out", user: null, me: null, keyring });
        return null;
      }
      known = session.user ?? known;
      this.set({ user: known, status: this.state.status === "signed-in" ? "signed-in" : "signing-in", keyring });
      const me = await this.commands.siteMe();
      if (!current()) return this.state.me;
      if (me.user) this.set({ status: "signed-in", user: me.user, me, error: null });
      else this.set({ status: "signed-out", user: null, me });
      return me;
    } catch (failure) {
      if (!current()) return this.state.me;
      const error = toSiteError(failure);
      if (error.kind === "unauthenticated") this.set({ status: "signed-out", user: null, me: null, error: null });
      else if (isTransient(error) && known) this.set({ status: "signed-in", user: known, error });
      else this.set({ status: "error", error });
      return null;
    }
  }

  private async signIn(run: () => Promise<Me>): Promise<boolean> {
    this.awaitingSaved = false;
    this.generation += 1;
    this.set({ status: "signing-in", error: null });
    markOnce(LOAD_MARKS.signingIn);
    try {
      const me = await run();
      markOnce(LOAD_MARKS.signedIn);
      this.set({ status: "signed-in", user: me.user, me, error: null });
      return true;
    } catch (failure) {
      this.set({ status: "signed-out", user: null, me: null, error: toSiteError(failure) });
      return false;
    }
  }

  login(email: string, password: string, locale: string): Promise<boolean> {
    return this.signIn(() => this.commands.siteLogin(email, password, locale));
  }

  register(form: { name: string; email: string; password: string; locale: string }): Promise<boolean> {
    return this.signIn(() => this.commands.siteRegister(form));
  }

  async logout(): Promise<void> {
    try {
      await this.commands.siteLogout();
    } catch {
      // The page signs out whatever the site answered.
    }
    this.awaitingSaved = false;
    this.generation += 1;
    this.set({ status: "signed-out", user: null, me: null, error: null });
  }

  async verifyEmail(link: string): Promise<SessionState> {
    const me = await this.commands.siteVerifyEmail(link);
    this.generation += 1;
    this.set({ me, user: me.user ?? this.state.user });
    return this.state;
  }

  async resendVerification(locale: string): Promise<void> {
    await this.commands.siteResendVerification(locale);
  }

  async updateAccount(action: unknown): Promise<Me> {
    const me = await this.commands.siteAccountUpdate(action);
    this.generation += 1;
    if (me.user) this.set({ me, user: me.user });
    else this.set({ status: "signed-out", user: null, me: null });
    return me;
  }

  clearError(): void {
    this.set({ error: null });
  }
}

export const SessionStore = new SessionStoreImpl(defaultCommands, defaultOnSession);

export function useSession(store: SessionStoreImpl = SessionStore): SessionState {
  return useSyncExternalStore(store.subscribe, store.snapshot);
}
