import { toSiteError, type SiteError } from "../site/errors";

export type NotificationItem = { id: number; kind: string; text: string; link: string | null; at: string; read: boolean };

export type NotificationState = {
  status: "off" | "loading" | "ready" | "error";
  unread: number;
  dm: number;
  communities: number;
  items: NotificationItem[];
  error: SiteError | null;
  loadedAt: number | null;
};

export type NotificationSource = {
  list: () => Promise<unknown>;
  markRead: () => Promise<unknown>;
  /** The document whose visibility pauses polling (tests pass their own). */
  document?: Pick<Document, "visibilityState" | "addEventListener" | "removeEventListener">;
};

export const BASE_INTERVAL = 45_000;
export const MAX_INTERVAL = 600_000;

/** The wait before the next poll after `failures` failures in a row and a rate limit's retryAfter (seconds). */
export function pollDelay(failures: number, retryAfter: number | null): number {
  const grown = Math.min(BASE_INTERVAL * 2 ** Math.min(failures, 8), MAX_INTERVAL);
  return retryAfter !== null && retryAfter * 1000 > grown ? retryAfter * 1000 : grown;
}

/** The count shown on the bell: every unread kind added, "99+" above 99; empty for none. */
export function badgeCount(state: Pick<NotificationState, "unread" | "dm" | "communities">): number {
  return Math.max(0, state.unread) + Math.max(0, state.dm) + Math.max(0, state.communities);
}

export function badgeText(count: number): string {
  return count > 99 ? "99+" : String(count);
}

const wholeCount = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

/** The answer as the inbox reads it: counts whole and not negative, items with a text and a time only. */
export function normaliseAnswer(answer: unknown): Pick<NotificationState, "unread" | "dm" | "communities" | "items"> {
  const record = (typeof answer === "object" && answer !== null ? answer : {}) as Record<string, unknown>;
  const items: NotificationItem[] = [];
  for (const raw of Array.isArray(record.items) ? record.items : []) {
    if (typeof raw !== "object" || raw === null) continue;
    const item = raw as Record<string, unknown>;
    if (typeof item.text !== "string" || typeof item.at !== "string") continue;
    items.push({
      id: typeof item.id === "number" && Number.isFinite(item.id) ? item.id : 0,
      kind: typeof item.kind === "string" ? item.kind : "",
      text: item.text,
      link: typeof item.link === "string" && item.link !== "" ? item.link : null,
      at: item.at,
      read: item.read === true,
    });
  }
  return {
    unread: wholeCount(record.unread),
    dm: wholeCount(record.dm),
    communities: wholeCount(record.communities ?? record.topluluk),
    items,
  };
}

const offState = (): NotificationState => ({ status: "off", unread: 0, dm: 0, communities: 0, items: [], error: null, loadedAt: null });

type Fresh = { value: number; at: number };

/**
 * The page's one reader of the site's notification list: polls every 45 s while the page shows,
 * backs off after failures (up to 10 minutes, never sooner than a rate limit asks), stops after a
 * lost session, and keeps every reader told through one shared state.
 */
export class NotificationPollerImpl {
  private state: NotificationState = offState();
  private listeners = new Set<() => void>();
  private key: string | null = null;
  private generation = 0;
  private failures = 0;
  private retryAfter: number | null = null;
  private stopped = false;
  private inFlight: Promise<void> | null = null;
  private again = false;
  private readAt: number | null = null;
  private fresh: { dm: Fresh | null; communities: Fresh | null } = { dm: null, communities: null };
  private timer: ReturnType<typeof setTimeout> | undefined;
  private readonly doc: NonNullable<NotificationSource["document"]> | null;

  constructor(private readonly source: NotificationSource) {
    this.doc = source.document ?? (typeof document === "undefined" ? null : document);
  }

  snapshot = (): NotificationState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Polls for an account (none stops); a new account starts everything afresh. */
  start(key: string | null): void {
    if (key === this.key) return;
    this.generation++;
    this.clearTimer();
    if (this.key === null && key !== null) this.doc?.addEventListener("visibilitychange", this.onVisibility);
    if (this.key !== null && key === null) this.doc?.removeEventListener("visibilitychange", this.onVisibility);
    this.key = key;
    this.inFlight = null;
    this.again = false;
    this.failures = 0;
    this.retryAfter = null;
    this.stopped = false;
    this.readAt = null;
    this.fresh = { dm: null, communities: null };
    this.publish({ ...offState(), status: key === null ? "off" : "loading" });
    if (key !== null) void this.poll();
  }

  stop(): void {
    this.start(null);
  }

  /** Polls after `delay` ms (a later call replaces an earlier one), even after a stop for a lost session. */
  pollSoon(delay = 0): void {
    if (this.key === null) return;
    this.stopped = false;
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = undefined;
      void this.poll();
    }, Math.max(0, delay));
  }

  /** Marks everything read at once; a failure gives the marks back to the site's view on the next poll. */
  markAllRead(): void {
    if (this.key === null) return;
    const generation = this.generation;
    this.readAt = Date.now();
    this.publish({ ...this.state, unread: 0, items: this.state.items.map((item) => (item.read ? item : { ...item, read: true })) });
    this.source.markRead().catch(() => {
      if (generation !== this.generation) return;
      this.readAt = null;
      this.pollSoon(0);
    });
  }

  /** Counts a screen knows better than the last poll, such as the messages screen's unread conversations. */
  setCounts(counts: { dm?: number; communities?: number }): void {
    if (this.key === null) return;
    const now = Date.now();
    const next = { ...this.state };
    for (const name of ["dm", "communities"] as const) {
      const value = counts[name];
      if (typeof value !== "number" || !Number.isFinite(value)) continue;
      const whole = Math.max(0, Math.floor(value));
      this.fresh[name] = { value: whole, at: now };
      next[name] = whole;
    }
    this.publish(next);
  }

  private publish(next: NotificationState): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }

  private clearTimer(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }

  private hidden(): boolean {
    return this.doc?.visibilityState === "hidden";
  }

  private poll(): Promise<void> {
    if (this.key === null) return Promise.resolve();
    if (this.inFlight) {
      this.again = true;
      return this.inFlight;
    }
    const generation = this.generation;
    const started = Date.now();
    this.clearTimer();
    const run = this.source.list().then(
      (answer) => this.succeeded(generation, started, answer),
      (failure: unknown) => this.failed(generation, failure),
    );
    const flight = run.finally(() => {
      if (generation !== this.generation) return;
      this.inFlight = null;
      if (this.again && !this.stopped) {
        this.again = false;
        void this.poll();
      } else {
        this.again = false;
        this.schedule();
      }
    });
    this.inFlight = flight;
    return flight;
  }

  private succeeded(generation: number, started: number, answer: unknown): void {
    if (generation !== this.generation) return;
    const read = normaliseAnswer(answer);
    this.failures = 0;
    this.retryAfter = null;
    this.stopped = false;
    const allRead = this.readAt !== null && this.readAt >= started;
    const take = (name: "dm" | "communities") => {
      const fresh = this.fresh[name];
      return fresh && fresh.at >= started ? fresh.value : read[name];
    };
    this.publish({
      status: "ready",
      unread: allRead ? 0 : read.unread,
      dm: take("dm"),
      communities: take("communities"),
      items: allRead ? read.items.map((item) => ({ ...item, read: true })) : read.items,
      error: null,
      loadedAt: Date.now(),
    });
  }

  private failed(generation: number, failure: unknown): void {
    if (generation !== this.generation) return;
    const error = toSiteError(failure);
    this.failures++;
    this.retryAfter = error.kind === "rateLimited" && typeof error.retryAfter === "number" ? error.retryAfter : null;
    if (error.kind === "unauthenticated" || error.kind === "desktopOnly") this.stopped = true;
    this.publish({ ...this.state, status: this.state.loadedAt !== null ? "ready" : "error", error });
  }

  private schedule(): void {
    this.clearTimer();
    if (this.stopped || this.key === null || this.hidden()) return;
    this.timer = setTimeout(() => {
      this.timer = undefined;
      void this.poll();
    }, pollDelay(this.failures, this.retryAfter));
  }

  private onVisibility = () => {
    if (this.hidden()) this.clearTimer();
    else if (this.key !== null && !this.stopped) void this.poll();
  };
}
