import { useSyncExternalStore } from "react";
import { bilingual } from "../i18n/language";

export type LocalReply = { id: string; text: string; at: string; name: string; state: "sending" | "sent" };

export type ReplyTarget = { target: string; kind?: string | null; parent?: string | null };

export type ReplyDeps = {
  comment: (comment: { target: string; text: string; kind: string | null; parent: string | null }) => Promise<{ id: string }>;
  /** The signed-in user's name, or empty. */
  name: () => string;
  now?: () => number;
  random?: () => number;
};

/** A local id until the site's id replaces it: "local-<ms>-<5 base-36 characters>". */
export function localId(now: number, random: () => number = Math.random): string {
  let tail = "";
  for (let index = 0; index < 5; index++) tail += Math.floor(random() * 36).toString(36);
  return `local-${now}-${tail}`;
}

/**
 * The replies posted in this view, by thread ("topic:<id>" or "comment:<id>"): shown at once as
 * sending, marked sent with the site's id, dropped again when the post fails.
 */
export class ReplyStore {
  private threads = new Map<string, LocalReply[]>();
  private listeners = new Set<() => void>();
  private version = 0;

  constructor(private readonly deps: ReplyDeps) {}

  list(thread: string): readonly LocalReply[] {
    return this.threads.get(thread) ?? [];
  }

  sentCount(thread: string): number {
    return this.list(thread).filter((reply) => reply.state === "sent").length;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = (): number => this.version;

  /** Posts a reply; a failure removes the local reply and is passed on. */
  async send(thread: string, where: ReplyTarget, text: string): Promise<void> {
    const now = (this.deps.now ?? Date.now)();
    const id = localId(now, this.deps.random);
    const reply: LocalReply = { id, text, at: new Date(now).toISOString(), name: this.deps.name() || bilingual("You", "Sen"), state: "sending" };
    this.change(thread, (list) => [...list, reply]);
    try {
      const answer = await this.deps.comment({ target: where.target, text, kind: where.kind ?? null, parent: where.parent ?? null });
      this.change(thread, (list) => list.map((entry) => (entry.id === id ? { ...entry, id: answer.id, state: "sent" } : entry)));
    } catch (failure) {
      this.change(thread, (list) => list.filter((entry) => entry.id !== id));
      throw failure;
    }
  }

  private change(thread: string, update: (list: LocalReply[]) => LocalReply[]): void {
    this.threads.set(thread, update(this.threads.get(thread) ?? []));
    this.version++;
    for (const listener of [...this.listeners]) listener();
  }
}

export function useReplies(store: ReplyStore): void {
  useSyncExternalStore(store.subscribe, store.snapshot);
}
