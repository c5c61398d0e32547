import { latestOf, type LatestUpdate, type UpdatePost } from "./posts";

export const UPDATES_KEY = "quv.updates.v1";
export const UPDATES_TTL_MS = 3_600_000;
const MAX_STORED = 300;

export type UpdateEntry = { fetchedAt: number; latest: LatestUpdate | null; items: UpdatePost[] | null };
type Stored = { entries: Record<string, { t: number; l: LatestUpdate | null }>; down?: number };

function readLatest(value: unknown): LatestUpdate | null {
  if (!value || typeof value !== "object") return null;
  const { version, at } = value as { version?: unknown; at?: unknown };
  return typeof version === "string" && typeof at === "number" && Number.isFinite(at) ? { version, at } : null;
}

/** Answers of the update posts for one hour, in memory and (only the latest version) in local storage. */
export class SkillUpdateCache {
  private memory = new Map<string, UpdateEntry>();
  private stored: Stored | null = null;

  constructor(private readonly now: () => number = Date.now) {}

  private load(): Stored {
    if (this.stored) return this.stored;
    const empty: Stored = { entries: {} };
    try {
      const parsed = JSON.parse(window.localStorage.getItem(UPDATES_KEY) ?? "null") as unknown;
      if (!parsed || typeof parsed !== "object") return (this.stored = empty);
      const { v, entries, down } = parsed as { v?: unknown; entries?: unknown; down?: unknown };
      if (v !== 1 || !entries || typeof entries !== "object" || Array.isArray(entries)) return (this.stored = empty);
      const kept: Stored["entries"] = {};
      for (const [key, entry] of Object.entries(entries as Record<string, unknown>)) {
        const t = (entry as { t?: unknown } | null)?.t;
        if (typeof t === "number" && Number.isFinite(t)) kept[key] = { t, l: readLatest((entry as { l?: unknown }).l) };
      }
      this.stored = { entries: kept, ...(typeof down === "number" ? { down } : {}) };
    } catch {
      this.stored = empty;
    }
    return this.stored;
  }

  private fresh(fetchedAt: number): boolean {
    const age = this.now() - fetchedAt;
    return age >= 0 && age < UPDATES_TTL_MS;
  }

  get(key: string): UpdateEntry | undefined {
    const memory = this.memory.get(key);
    if (memory && this.fresh(memory.fetchedAt)) return memory;
    const stored = this.load().entries[key];
    if (stored && this.fresh(stored.t)) return { fetchedAt: stored.t, latest: stored.l, items: null };
    return undefined;
  }

  items(key: string): UpdatePost[] | undefined {
    const memory = this.memory.get(key);
    return memory && this.fresh(memory.fetchedAt) && memory.items ? memory.items : undefined;
  }

  put(key: string, posts: UpdatePost[]): UpdateEntry {
    const entry: UpdateEntry = { fetchedAt: this.now(), latest: latestOf(posts), items: posts };
    this.memory.set(key, entry);
    this.load().entries[key] = { t: entry.fetchedAt, l: entry.latest };
    this.write();
    return entry;
  }

  setDown(until: number): void {
    this.load().down = until;
    this.write();
  }

  downUntil(): number {
    return this.load().down ?? 0;
  }

  private write(): void {
    const stored = this.load();
    const now = this.now();
    const kept = Object.entries(stored.entries)
      .filter(([, entry]) => now - entry.t < UPDATES_TTL_MS)
      .sort((a, b) => b[1].t - a[1].t)
      .slice(0, MAX_STORED);
    stored.entries = Object.fromEntries(kept);
    try {
      window.localStorage.setItem(UPDATES_KEY, JSON.stringify({ v: 1, entries: stored.entries, ...(stored.down !== undefined ? { down: stored.down } : {}) }));
    } catch {
      // Storage refused: the memory copy still serves this page.
    }
  }
}
