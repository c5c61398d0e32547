import { pageRestart } from "./marks";

/**
 * What a page keeps so that a page the window starts again after its process ended comes back as the person left
 * it: where they were, what was open and what they had typed. It is kept in the window's session storage only,
 * which outlives the page's process and never reaches the disk, and only until the next start of the page: a new
 * page takes everything the page before kept out of the storage as it starts, a page started again to bring it
 * back (each piece once), any other start to forget it.
 */
const PREFIX = "quv.desktop.kept.";
/** The keys of things open on the page that cannot come back; each holds the name the page gave it. */
const OPEN = "open:";
/**
 * Longer than anything the page keeps under one key (a queue of hundreds of tools is a few tens of kilobytes):
 * a longer text was not written by the page, and is not read.
 */
export const LONGEST_KEPT_VALUE = 1 << 20;

/** Longer than any name the page gives what it shows; a longer one was not written by the page. */
const LONGEST_NAME = 1024;

/** What a key held that could not be read: every reader's check refuses it, and names what did not come back. */
export const UNREADABLE: unique symbol = Symbol("unreadable");

export class KeptStore {
  private readonly before = new Map<string, unknown>();
  private readonly lostNames: string[] = [];
  private readonly lostListeners = new Set<(names: readonly string[]) => void>();

  constructor(
    private readonly storage: Storage | null,
    restarted: boolean,
  ) {
    if (!storage) return;
    try {
      const keys = Array.from({ length: storage.length }, (_, index) => storage.key(index)).filter((key): key is string => !!key?.startsWith(PREFIX));
      for (const key of keys) {
        if (restarted) this.remember(key.slice(PREFIX.length), storage.getItem(key));
        storage.removeItem(key);
      }
    } catch {
      // A storage that cannot be read brings nothing back.
    }
  }

  /** What the page before kept under `key`, given once. */
  take(key: string): unknown {
    const value = this.before.get(key);
    this.before.delete(key);
    return value;
  }

  /**
   * Forgets what the page before kept that no screen has taken back yet: its drafts and open conversation were an
   * account's, and must not come back for the next account signed in on this page.
   */
  forget(): void {
    this.before.clear();
  }

  keep(key: string, value: unknown): void {
    try {
      this.storage?.setItem(PREFIX + key, JSON.stringify(value));
    } catch {
      // A page started again then opens without it, as any start does.
    }
  }

  drop(key: string): void {
    try {
      this.storage?.removeItem(PREFIX + key);
    } catch {
      // Left behind, it is forgotten at the next start all the same.
    }
  }

  /** Notes something open that a page started again cannot bring back, under the name the line will use. */
  keepOpen(id: string, name: string): void {
    this.keep(OPEN + id, name);
  }

  dropOpen(id: string): void {
    this.drop(OPEN + id);
  }

  /** The names of what was open on the page before and could not come back, given once. */
  closed(): string[] {
    const names: string[] = [];
    for (const key of [...this.before.keys()].filter((entry) => entry.startsWith(OPEN))) {
      const name = this.take(key);
      if (typeof name === "string" && name && name.length <= LONGEST_NAME && !names.includes(name)) names.push(name);
    }
    return names;
  }

  /**
   * Notes what the page before kept that this page cannot bring back (a value it cannot read, a tool or an agent
   * it cannot find), under the name the line that says the page was started again gives it.
   */
  lost(name: string): void {
    const shown = name.trim();
    if (!shown || this.lostNames.includes(shown)) return;
    this.lostNames.push(shown);
    for (const listener of [...this.lostListeners]) listener(this.lostNames);
  }

  /** Tells `listener` every name noted lost so far each time one more is, until the returned function is called. */
  followLost(listener: (names: readonly string[]) => void): () => void {
    this.lostListeners.add(listener);
    return () => this.lostListeners.delete(listener);
  }

  /** The names noted lost so far, in the order they were. */
  lostSoFar(): readonly string[] {
    return this.lostNames;
  }

  private remember(key: string, text: string | null): void {
    if (text === null) return;
    try {
      this.before.set(key, text.length > LONGEST_KEPT_VALUE ? UNREADABLE : (JSON.parse(text) as unknown));
    } catch {
      this.before.set(key, UNREADABLE);
    }
  }
}

function sessionStorageOrNone(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.sessionStorage;
  } catch {
    return null;
  }
}

let current: KeptStore | null = null;

/** The page's store, made at its first use, before anything of this page is kept. */
export function kept(): KeptStore {
  current ??= new KeptStore(sessionStorageOrNone(), pageRestart.restarted);
  return current;
}

/** Test hook: a start of the page, started again by the window or not, over what the storage holds now. */
export function startKeptForTests(restarted: boolean, storage: Storage | null = sessionStorageOrNone()): KeptStore {
  current = new KeptStore(storage, restarted);
  return current;
}
