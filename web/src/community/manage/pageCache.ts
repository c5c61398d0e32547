import type { SiteError } from "../../site/errors";
import { toSiteError } from "../../site/errors";
import type { ManagePage } from "./capabilities";

export type ManagePageEntry = { data: ManagePage | null; error: SiteError | null; loading: boolean; at: number };

const FRESH_MS = 30_000;

/** The entry of a community never read; one shared value, so that readers see it unchanged. */
const UNREAD: ManagePageEntry = Object.freeze({ data: null, error: null, loading: false, at: -Infinity });

/**
 * The management page of each community, read at most every 30 seconds. Reads while a load runs join
 * it; a forced reload ignores the age, and one asked for while a load runs follows that load, whose
 * answer may predate the change that asked for it. A failure keeps the data it had.
 */
export class ManagePageCache {
  private entries = new Map<string, ManagePageEntry>();
  private again = new Set<string>();
  private listeners = new Set<() => void>();

  constructor(
    private readonly load: (id: string) => Promise<ManagePage>,
    private readonly now: () => number = Date.now,
  ) {}

  entry(id: string): ManagePageEntry {
    return this.entries.get(id) ?? UNREAD;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /** Starts a load unless one runs or the entry is fresh. */
  read(id: string, force = false): void {
    const entry = this.entry(id);
    if (entry.loading) {
      if (force) this.again.add(id);
      return;
    }
    if (!force && this.now() - entry.at < FRESH_MS) return;
    this.set(id, { ...entry, loading: true });
    this.load(id)
      .then(
        (data) => this.set(id, { data, error: null, loading: false, at: this.now() }),
        (error) => this.set(id, { ...this.entry(id), error: toSiteError(error), loading: false, at: this.now() }),
      )
      .then(() => {
        if (this.again.delete(id)) this.read(id, true);
      });
  }

  private set(id: string, entry: ManagePageEntry): void {
    this.entries.set(id, entry);
    for (const listener of [...this.listeners]) listener();
  }
}
