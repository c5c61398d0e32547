import { SiteFailure } from "../site/errors";
import { UPDATES_TTL_MS, type SkillUpdateCache, type UpdateEntry } from "./cache";
import { readPosts } from "./posts";

const SLOTS = 4;
const OFFLINE_PAUSE_MS = 300_000;

function failureKind(failure: unknown): string | undefined {
  if (failure instanceof SiteFailure) return failure.error.kind;
  if (failure && typeof failure === "object" && typeof (failure as { kind?: unknown }).kind === "string") return (failure as { kind: string }).kind;
  return undefined;
}

/** Fetches update posts through the cache: at most four at once, one per key, pausing after failures. */
export class SkillUpdateLoader {
  private inFlight = new Map<string, Promise<UpdateEntry | undefined>>();
  private waiting: (() => void)[] = [];
  private running = 0;
  private offlineUntil = 0;
  private finished = new Set<string>();
  private listeners = new Set<() => void>();
  /** Grows with every finished load; screens redraw on it. */
  version = 0;

  constructor(
    readonly cache: SkillUpdateCache,
    private readonly fetchPosts: (key: string) => Promise<unknown>,
    private readonly now: () => number = Date.now,
    private readonly online: () => boolean = () => typeof navigator === "undefined" || navigator.onLine !== false,
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  peek(key: string): UpdateEntry | undefined {
    return this.cache.get(key);
  }

  paused(): boolean {
    const now = this.now();
    return !this.online() || now < this.offlineUntil || now < this.cache.downUntil();
  }

  /** Whether a load of this key has finished (with or without posts). */
  settled(key: string): boolean {
    return this.finished.has(key);
  }

  load(key: string, need: "latest" | "items" = "latest"): Promise<UpdateEntry | undefined> {
    const cached = this.cache.get(key);
    if (cached && (need === "latest" || cached.items)) return Promise.resolve(cached);
    if (this.paused()) return Promise.resolve(cached);
    const pending = this.inFlight.get(key);
    if (pending) return pending;
    const task = this.slot(() => this.fetch(key)).finally(() => {
      this.inFlight.delete(key);
      this.finished.add(key);
      this.version++;
      for (const listener of [...this.listeners]) listener();
    });
    this.inFlight.set(key, task);
    return task;
  }

  private async fetch(key: string): Promise<UpdateEntry | undefined> {
    if (this.paused()) return this.cache.get(key);
    try {
      return this.cache.put(key, readPosts(await this.fetchPosts(key)));
    } catch (failure) {
      switch (failureKind(failure)) {
        case "offline":
        case "timeout":
          this.offlineUntil = this.now() + OFFLINE_PAUSE_MS;
          return undefined;
        case "validation":
          return this.cache.put(key, []);
        // Only the site saying it is down pauses every loader, across restarts.
        case "server":
        case "unavailable":
        case "notFound":
          this.cache.setDown(this.now() + UPDATES_TTL_MS);
          return undefined;
        default:
          return undefined;
      }
    }
  }

  private async slot<T>(work: () => Promise<T>): Promise<T> {
    // A finished task hands its slot straight to the next waiting one.
    if (this.running >= SLOTS) await new Promise<void>((resolve) => this.waiting.push(resolve));
    else this.running++;
    try {
      return await work();
    } finally {
      const next = this.waiting.shift();
      if (next) next();
      else this.running--;
    }
  }
}
