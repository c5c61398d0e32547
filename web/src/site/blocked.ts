export type BlockedRow = { id: string; name: string; handle?: string | null; kind: string; at?: number | null };
export type BlockPage = { items: BlockedRow[]; next?: string | null };

/**
 * The ids of the people the current account blocked or muted, read once per account and shared by
 * every screen that hides them. Every page of the list is read, so people blocked beyond the first
 * page stay hidden too. A failed read answers an empty set and is tried again next time.
 */
export class BlockedIdCache {
  private entry: { account: string; ids: Promise<ReadonlySet<string>> } | null = null;

  constructor(private readonly blocks: (before: string | null) => Promise<BlockPage>) {}

  ids(account: string | null | undefined): Promise<ReadonlySet<string>> {
    if (!account) return Promise.resolve(new Set());
    if (this.entry?.account === account) return this.entry.ids;
    const entry: { account: string; ids: Promise<ReadonlySet<string>> } = { account, ids: Promise.resolve(new Set()) };
    entry.ids = this.readAll().catch(() => {
      if (this.entry === entry) this.entry = null;
      return new Set<string>();
    });
    this.entry = entry;
    return entry.ids;
  }

  /** Forgets the answer, after a block or an unblock changed it. */
  drop(): void {
    this.entry = null;
  }

  private async readAll(): Promise<ReadonlySet<string>> {
    const ids = new Set<string>();
    const seen = new Set<string>();
    let before: string | null = null;
    for (;;) {
      const page: BlockPage = await this.blocks(before);
      for (const row of page?.items ?? []) if (row && typeof row.id === "string") ids.add(row.id);
      const next = typeof page?.next === "string" && page.next !== "" ? page.next : null;
      // A cursor that comes back would never end the walk.
      if (next === null || seen.has(next)) return ids;
      seen.add(next);
      before = next;
    }
  }
}
