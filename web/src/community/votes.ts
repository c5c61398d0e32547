import { useSyncExternalStore } from "react";
import { bilingual } from "../i18n/language";
import type { GateState } from "../account/AccessGate";
import { errorText, toSiteError } from "../site/errors";
import { durationText, postFailure } from "./errors";

export type VoteKind = "topic" | "comment";
export type VoteValues = { voted: boolean; votes: number };
export type VoteEntry = VoteValues & { pending: boolean; base: VoteValues };

export type VoteDeps = {
  vote: (kind: VoteKind, id: string) => Promise<VoteValues>;
  gate: () => GateState;
  flash: (text: string) => void;
};

/** A sign-in or verification request raised by a vote, shown at the vote that raised it. */
export type VoteNotice = { need: "signin" | "verify"; kind: VoteKind; id: string };

const floor = (values: VoteValues): VoteValues => ({ voted: values.voted, votes: Math.max(0, values.votes) });

export function voteKey(kind: VoteKind, id: string): string {
  return `${kind}:${id}`;
}

/**
 * Votes of one view: a click shows at once, the site's answer becomes the confirmed base, and a
 * failure rolls back to the last confirmed values. A pending vote ignores further clicks.
 */
export class VoteStore {
  private entries = new Map<string, VoteEntry>();
  private pendingNotice: VoteNotice | null = null;
  private lastGate: GateState | null = null;
  private listeners = new Set<() => void>();
  private version = 0;

  constructor(private readonly deps: VoteDeps) {}

  entry(kind: VoteKind, id: string): VoteEntry | undefined {
    return this.entries.get(voteKey(kind, id));
  }

  /** The values a button shows: the entry when one exists, else the server's values. */
  shown(kind: VoteKind, id: string, server: VoteValues): VoteValues {
    const entry = this.entry(kind, id);
    return entry ? { voted: entry.voted, votes: entry.votes } : floor(server);
  }

  notice(): VoteNotice | null {
    return this.pendingNotice;
  }

  dismiss(): void {
    this.raise(null);
  }

  /** The request ends by itself once the account can vote, or a sign-in turns into a verification. */
  gateChanged(gate: GateState): void {
    if (gate === this.lastGate) return;
    this.lastGate = gate;
    const notice = this.pendingNotice;
    if (notice && (gate === "none" || (notice.need === "signin" && gate === "verify"))) this.raise(null);
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = (): number => this.version;

  async vote(kind: VoteKind, id: string, server: VoteValues): Promise<void> {
    const gate = this.deps.gate();
    if (gate === "checking") return;
    if (gate === "signin") return this.raise({ need: "signin", kind, id });
    if (gate === "verify" && kind === "topic") return this.raise({ need: "verify", kind, id });
    const key = voteKey(kind, id);
    const current = this.entries.get(key);
    if (current?.pending) return;
    const base = current ? current.base : floor(server);
    const shown = current ?? base;
    const voted = !shown.voted;
    this.set(key, { voted, votes: Math.max(0, shown.votes + (voted ? 1 : -1)), pending: true, base });
    try {
      const answer = floor(await this.deps.vote(kind, id));
      this.set(key, { ...answer, pending: false, base: answer });
    } catch (failure) {
      this.set(key, { ...base, pending: false, base });
      this.explain(failure, kind, id);
    }
  }

  private explain(failure: unknown, kind: VoteKind, id: string): void {
    const error = toSiteError(failure);
    const result = postFailure(error);
    if (result.kind === "signin" || result.kind === "verify") return this.raise({ need: result.kind, kind, id });
    if (error.kind === "forbidden" && error.code === "uye") {
      return this.deps.flash(
        bilingual("Your vote was not saved: join this community to vote.", "Oyun kaydedilmedi: oy vermek için topluluğa katıl."),
      );
    }
    if (result.kind === "rate") {
      const time = durationText(result.retryAfter);
      return this.deps.flash(
        bilingual(
          `Your vote was not saved: too many votes for now. Try again in ${time}.`,
          `Oyun kaydedilmedi: şimdilik çok fazla oy. ${time} sonra tekrar dene.`,
        ),
      );
    }
    const message = result.kind === "message" ? result.text : errorText(error);
    this.deps.flash(bilingual(`Your vote was not saved. ${message}`, `Oyun kaydedilmedi. ${message}`));
  }

  private raise(notice: VoteNotice | null): void {
    this.pendingNotice = notice;
    this.changed();
  }

  private set(key: string, entry: VoteEntry): void {
    this.entries.set(key, entry);
    this.changed();
  }

  private changed(): void {
    this.version++;
    for (const listener of [...this.listeners]) listener();
  }
}

/** Re-renders the caller whenever a vote of the store changes. */
export function useVotes(store: VoteStore): void {
  useSyncExternalStore(store.subscribe, store.snapshot);
}
