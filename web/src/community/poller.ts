/**
 * A timer that runs a task again and again while the page is visible: the interval may follow the
 * activity (asked anew at every scheduling), nothing runs while the document is hidden, and a run
 * happens at once when it shows again. Every start and stop raises the generation, so answers of
 * an earlier run can tell that they are stale.
 */
export type PollerOptions = {
  /** The task; it receives the generation it belongs to. */
  run: (generation: number) => Promise<void> | void;
  /** The delay before the next run, in milliseconds. */
  interval: () => number;
  /** The document whose visibility pauses the poller (tests pass their own). */
  document?: Pick<Document, "visibilityState" | "addEventListener" | "removeEventListener">;
};

export class VisibilityPoller {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private on = false;
  private gen = 0;
  private readonly doc: NonNullable<PollerOptions["document"]>;

  constructor(private readonly options: PollerOptions) {
    this.doc = options.document ?? document;
  }

  get generation(): number {
    return this.gen;
  }

  get running(): boolean {
    return this.on;
  }

  /** True while an answer of this generation may still be applied. */
  current(generation: number): boolean {
    return this.on && generation === this.gen;
  }

  /** Starts polling: the first run comes after one interval. Answers the new generation. */
  start(): number {
    this.stop();
    this.on = true;
    this.doc.addEventListener("visibilitychange", this.onVisibility);
    this.schedule();
    return this.gen;
  }

  /** Stops polling and makes every answer in flight stale. */
  stop(): void {
    this.gen++;
    this.clear();
    if (this.on) this.doc.removeEventListener("visibilitychange", this.onVisibility);
    this.on = false;
  }

  /** Sets the next run anew, for example after activity changed the interval. */
  schedule(): void {
    this.clear();
    if (!this.on || this.hidden()) return;
    this.timer = setTimeout(() => void this.tick(), this.options.interval());
  }

  /** Runs the task at once (when on and visible), then schedules the next run. */
  async runNow(): Promise<void> {
    this.clear();
    await this.tick();
  }

  private hidden(): boolean {
    return this.doc.visibilityState === "hidden";
  }

  private clear(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }

  private async tick(): Promise<void> {
    this.timer = undefined;
    if (!this.on || this.hidden()) return;
    const generation = this.gen;
    try {
      await this.options.run(generation);
    } finally {
      if (this.current(generation)) this.schedule();
    }
  }

  private onVisibility = () => {
    if (this.hidden()) this.clear();
    else if (this.on) void this.runNow();
  };
}

/** The chat's pace: 8 s while the room was active in the last two minutes, 30 s after. */
export function activityInterval(lastActivity: number, now: number = Date.now()): number {
  return now - lastActivity > 120_000 ? 30_000 : 8_000;
}
