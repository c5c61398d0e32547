import type { Overview } from "../bridge/types";

export const STALE_READ = "Çalışma alanı bu sırada değişti. Yenilemeyi tekrar dene.";

/** The front end's one copy of the workspace; a read that finishes after a local change is refused. */
export class WorkspaceStore {
  private generation = 0;

  constructor(
    private readonly loader: () => Promise<Overview>,
    private readonly apply: (overview: Overview) => void,
  ) {}

  invalidate(): void {
    this.generation += 1;
  }

  async read(): Promise<Overview> {
    const mine = ++this.generation;
    const overview = await this.loader();
    if (mine !== this.generation) throw STALE_READ;
    this.apply(overview);
    return overview;
  }

  /** Runs a change, applies its result, then refreshes. A failed change propagates. */
  async changeThenRefresh<T>(change: () => Promise<T>, applyResult: (result: T) => void): Promise<ChangeResult> {
    const result = await change();
    applyResult(result);
    try {
      await this.read();
      return { refreshed: true, error: null };
    } catch (error) {
      return { refreshed: false, error };
    }
  }
}

export type ChangeResult = { refreshed: boolean; error: unknown };

export type LoadCallbacks = {
  start(): void;
  ready(): void;
  error(failure: unknown): void;
  settled(): void;
};

/** Drives the first load and its retries; only the latest call reports. */
export function loadRunner(load: () => Promise<unknown>, callbacks: LoadCallbacks): () => Promise<void> {
  let calls = 0;
  return async () => {
    const mine = ++calls;
    callbacks.start();
    try {
      await load();
      if (mine === calls) callbacks.ready();
    } catch (failure) {
      if (mine === calls) callbacks.error(failure);
    }
    if (mine === calls) callbacks.settled();
  };
}
