import { bilingual } from "../i18n/language";
import { toSiteError, type SiteError } from "../site/errors";
import { highestSiteId, isSiteMessage, lowestSiteId, mergeMessages, type ChatMessage } from "./chatMessages";
import { communityErrorText } from "./errors";
import { activityInterval, VisibilityPoller, type PollerOptions } from "./poller";

export type ChatAnswer = { items?: ChatMessage[]; more?: boolean; lastRead?: number | null; slow?: number | null };

export type ChatApi = {
  load: (after: number | null, before: number | null) => Promise<ChatAnswer>;
  send: (text: string) => Promise<ChatMessage>;
  read: (last: number) => Promise<unknown>;
  remove: (message: number) => Promise<unknown>;
};

/** Where the list should scroll after its next change. */
export type ScrollIntent = "end" | "divider" | { distance: number } | null;

export type ChatState = {
  messages: ChatMessage[];
  status: "loading" | "ready" | "error";
  error: SiteError | null;
  more: boolean;
  lastRead: number;
  newBelow: boolean;
  loadingOlder: boolean;
  announcement: string;
  slow: number;
  /** When the slow-mode countdown ends, in ms since the epoch; 0 when none runs. */
  slowUntil: number;
  /** A send failed for want of a session or a verified address. */
  gate: "signin" | "verify" | null;
  intent: ScrollIntent;
};

export type ChatRoomDeps = {
  api: ChatApi;
  /** True while the list is scrolled near its bottom. */
  nearBottom: () => boolean;
  now?: () => number;
  document?: PollerOptions["document"];
};

const MAX_LENGTH = 1000;

function slowOf(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, value) : undefined;
}

/**
 * One community chat as this view sees it: a full load, polling for newer messages while the
 * window is visible (8 s, 30 s after two quiet minutes), read marks, older pages, optimistic sends
 * with retry, the slow mode and own deletes. Every answer of an earlier load is dropped, and a
 * message deleted here never comes back with a poll that was already in flight.
 */
export class ChatRoom {
  private current: ChatState = {
    messages: [],
    status: "loading",
    error: null,
    more: false,
    lastRead: 0,
    newBelow: false,
    loadingOlder: false,
    announcement: "",
    slow: 0,
    slowUntil: 0,
    gate: null,
    intent: null,
  };
  private listeners = new Set<() => void>();
  private generation = 0;
  private lastActivity = 0;
  private reported = 0;
  private counter = 0;
  private readonly removed = new Set<number>();
  private readonly poller: VisibilityPoller;
  private readonly doc: NonNullable<PollerOptions["document"]>;
  private readonly now: () => number;

  constructor(
    private readonly deps: ChatRoomDeps,
    slow = 0,
  ) {
    this.now = deps.now ?? Date.now;
    this.doc = deps.document ?? document;
    this.current.slow = Math.max(0, slow);
    this.poller = new VisibilityPoller({
      run: (generation) => this.poll(generation),
      interval: () => activityInterval(this.lastActivity, this.now()),
      document: this.doc,
    });
  }

  get state(): ChatState {
    return this.current;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = (): ChatState => this.current;

  get polling(): boolean {
    return this.poller.running;
  }

  /** Seconds left of the slow-mode countdown. */
  countdown(): number {
    return Math.max(0, Math.ceil((this.current.slowUntil - this.now()) / 1000));
  }

  /** Loads the latest messages afresh and starts polling. */
  async open(): Promise<void> {
    const generation = ++this.generation;
    this.poller.stop();
    this.set({ status: "loading", error: null });
    let answer: ChatAnswer;
    try {
      answer = await this.deps.api.load(null, null);
    } catch (failure) {
      if (generation === this.generation) this.set({ status: "error", error: toSiteError(failure) });
      return;
    }
    if (generation !== this.generation) return;
    const messages = mergeMessages([], answer.items ?? [], this.removed);
    const slow = slowOf(answer.slow) ?? this.current.slow;
    const lastRead = typeof answer.lastRead === "number" ? answer.lastRead : 0;
    this.reported = lastRead;
    this.lastActivity = this.now();
    this.set({ messages, more: !!answer.more, lastRead, slow, slowUntil: this.slowEnd(messages, slow), intent: "divider", status: "ready", error: null, newBelow: false });
    this.reportRead();
    this.poller.start();
  }

  /** Stops everything; answers still in flight are dropped. */
  leave(): void {
    this.generation++;
    this.poller.stop();
  }

  /** Marks the scroll intent as applied. */
  scrolled(): void {
    if (this.current.intent !== null) this.current = { ...this.current, intent: null };
  }

  /** The view came near the bottom (or jumped there): nothing new waits below any more. */
  reachedBottom(): void {
    if (this.current.newBelow) this.set({ newBelow: false });
  }

  /** Loads the page before the oldest site message, keeping the given distance from the bottom. */
  async loadOlder(distanceFromBottom: number): Promise<void> {
    const before = lowestSiteId(this.current.messages);
    if (before === undefined || this.current.loadingOlder) return;
    const generation = this.generation;
    this.set({ loadingOlder: true });
    try {
      const answer = await this.deps.api.load(null, before);
      if (generation !== this.generation) return;
      this.set({
        messages: mergeMessages(this.current.messages, answer.items ?? [], this.removed),
        more: !!answer.more,
        intent: { distance: distanceFromBottom },
        loadingOlder: false,
      });
    } catch {
      if (generation === this.generation) this.set({ loadingOlder: false });
    }
  }

  /** Sends a new message; false when the text or the slow mode does not allow it. */
  send(text: string): boolean {
    const trimmed = text.trim();
    if (!trimmed || trimmed.length > MAX_LENGTH || this.countdown() > 0) return false;
    const local: ChatMessage = { id: `t${++this.counter}`, text: trimmed, at: new Date(this.now()).toISOString(), mine: true, sender: null, pending: true };
    this.set({ messages: [...this.current.messages, local], intent: "end" });
    void this.deliver(local.id as string);
    return true;
  }

  /** Sends a failed message again, unless the slow mode still counts down. */
  retry(id: string): void {
    if (this.countdown() > 0) return;
    const message = this.current.messages.find((entry) => entry.id === id);
    if (!message || message.pending) return;
    this.replaceLocal(id, { ...message, pending: true, error: undefined });
    this.set({ intent: "end", gate: null });
    void this.deliver(id);
  }

  /** Drops a failed message. */
  discard(id: string): void {
    this.set({ messages: this.current.messages.filter((message) => message.id !== id) });
  }

  /** Takes a site message out of this view for good (after a delete here). */
  forget(id: number): void {
    this.removed.add(id);
    this.set({ messages: this.current.messages.filter((message) => message.id !== id) });
  }

  /** Deletes an own message; answers the failure text, or nothing on success. */
  async deleteOwn(id: number): Promise<string | undefined> {
    try {
      await this.deps.api.remove(id);
    } catch (failure) {
      const error = toSiteError(failure);
      if (error.kind === "notFound") return bilingual("This message can no longer be deleted: the two minutes have passed.", "Bu mesaj artık silinemiyor: iki dakika geçti.");
      if (error.kind === "forbidden") return bilingual("Messages cannot be deleted while this community is under review.", "Topluluk incelemedeyken mesajlar silinemez.");
      return communityErrorText(error, "chat");
    }
    this.forget(id);
    this.set({ announcement: bilingual("Message deleted.", "Mesaj silindi.") });
    return undefined;
  }

  private async deliver(id: string): Promise<void> {
    const generation = this.generation;
    const message = this.current.messages.find((entry) => entry.id === id);
    if (!message) return;
    try {
      const stored = await this.deps.api.send(message.text);
      if (generation !== this.generation) return;
      const rest = this.current.messages.filter((entry) => entry.id !== id);
      const storedId = typeof stored.id === "number" ? stored.id : Number(stored.id);
      this.reported = Math.max(this.reported, storedId);
      this.lastActivity = this.now();
      const slow = this.current.slow;
      this.set({
        messages: mergeMessages(rest, [{ ...stored, id: storedId, mine: true }], this.removed),
        ...(slow > 0
          ? {
              slowUntil: this.now() + slow * 1000,
              announcement: bilingual(`Slow mode: your next message can go in ${slow} seconds.`, `Yavaş mod: sıradaki mesajın ${slow} saniye sonra gidebilir.`),
            }
          : {}),
      });
      this.poller.schedule();
    } catch (failure) {
      if (generation !== this.generation) return;
      const error = toSiteError(failure);
      let text: string;
      let slowUntil = this.current.slowUntil;
      if (error.kind === "rateLimited" && this.current.slow > 0) {
        slowUntil = this.now() + Math.max(1, error.retryAfter ?? 0) * 1000;
        text = bilingual(
          "Slow mode is on: this message waits until the count ends. Then try again.",
          "Yavaş mod açık: bu mesaj sayaç bitene kadar bekler. Sonra yeniden dene.",
        );
      } else {
        text = communityErrorText(error, "chat");
      }
      const gate = error.kind === "unauthenticated" ? "signin" : error.kind === "emailUnverified" ? "verify" : this.current.gate;
      const latest = this.current.messages.find((entry) => entry.id === id);
      if (latest) this.replaceLocal(id, { ...latest, pending: false, error: text });
      this.set({ slowUntil, gate });
    }
  }

  private async poll(pollerGeneration: number): Promise<void> {
    const generation = this.generation;
    let answer: ChatAnswer;
    try {
      answer = await this.deps.api.load(highestSiteId(this.current.messages), null);
    } catch (failure) {
      if (generation !== this.generation || !this.poller.current(pollerGeneration)) return;
      const error = toSiteError(failure);
      if (error.kind === "unauthenticated" || error.kind === "forbidden" || error.kind === "notFound") {
        this.poller.stop();
        this.set({ status: "error", error });
      }
      return;
    }
    if (generation !== this.generation || !this.poller.current(pollerGeneration)) return;
    const slow = slowOf(answer.slow);
    if (slow !== undefined && slow !== this.current.slow) this.set({ slow });
    const known = new Set(this.current.messages.map((message) => message.id));
    const fresh = (answer.items ?? []).filter((message) => isSiteMessage(message) && !known.has(message.id) && !this.removed.has(message.id));
    if (fresh.length === 0) return;
    const near = this.deps.nearBottom();
    this.lastActivity = this.now();
    const others = fresh.filter((message) => !message.mine);
    const last = others[others.length - 1];
    const name = last?.sender?.name?.trim();
    this.set({
      messages: mergeMessages(this.current.messages, fresh, this.removed),
      ...(near ? { intent: "end" as const } : {}),
      ...(last
        ? {
            newBelow: this.current.newBelow || !near,
            announcement: name ? bilingual(`New message from ${name}.`, `${name} yeni mesaj yazdı.`) : bilingual("New message.", "Yeni mesaj geldi."),
          }
        : {}),
    });
    this.reportRead();
  }

  private reportRead(): void {
    const highest = highestSiteId(this.current.messages);
    if (highest <= this.reported || this.doc.visibilityState === "hidden") return;
    this.reported = highest;
    this.deps.api.read(highest).catch(() => {});
  }

  private slowEnd(messages: readonly ChatMessage[], slow: number): number {
    if (slow <= 0) return 0;
    let latest = 0;
    for (const message of messages) if (message.mine && isSiteMessage(message)) latest = Math.max(latest, Date.parse(message.at) || 0);
    const end = latest + slow * 1000;
    return end > this.now() ? end : 0;
  }

  private replaceLocal(id: string, message: ChatMessage): void {
    this.current = { ...this.current, messages: this.current.messages.map((entry) => (entry.id === id ? message : entry)) };
  }

  private set(change: Partial<ChatState>): void {
    this.current = { ...this.current, ...change };
    for (const listener of [...this.listeners]) listener();
  }
}
