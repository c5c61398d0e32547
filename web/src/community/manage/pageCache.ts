import type { SiteError } from "../../site/errors";
import { toSiteError } from "../../site/errors";
import type { ManagePage } from "./capabilities";

/** `changes` counts the forced reloads answered, each following a change made on this page. */
export type ManagePageEntry = { data: ManagePage | null; error: SiteError | null; loading: boolean; at: number; changes: number };

const FRESH_MS = 30_000;

/** The entry of a community never read; one shared value, so that readers see it unchanged. */
const UNREAD: ManagePageEntry = Object.freeze({ data: null, error: null, loading: false, at: -Infinity, changes: 0 });

/**
 * The management page of each community, read at most every 30 seconds. Reads while a load runs join
 * it; a forced reload ignores the age, and one asked for while a load runs follows that load, whose
 * answer may predate the change that asked for it. A failure keeps the data it had. Readers of other
 * management lists follow `changes` to read them again after a change.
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
    const answered = () => ({ loading: false, at: this.now(), changes: this.entry(id).changes + (force ? 1 : 0) });
    this.load(id)
      .then(
        (data) => this.set(id, { ...answered(), data, error: null }),
        (error) => this.set(id, { ...this.entry(id), ...answered(), error: toSiteError(error) }),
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
