import type { DesktopApi } from "../../desktop/api";
import type { Release } from "../../bridge/types";
import { compareVersions } from "./version";
import { INITIAL_STATE, reduce, type UpdateAction, type UpdateState } from "./state";
import { FIRST_CHECK_MS, formOpen, installDecision, PERIODIC_MS, shouldCheck } from "./rules";

export type CheckResult = "skipped" | "failed" | "none" | "settled";
export type JustUpdated = { version: string; notes?: string | null };

type Environment = {
  now: () => number;
  online: () => boolean;
  formOpen: () => boolean;
  log: (line: string) => void;
};

const defaults: Environment = {
  now: () => Date.now(),
  online: () => navigator.onLine !== false,
  formOpen: () => formOpen(document),
  log: (line) => console.info(`[app-update] ${line}`),
};

/** The page's one update state and every rule of when to check, download and install. */
export class AppUpdateClient {
  private stateValue: UpdateState = INITIAL_STATE;
  private installJobValue = false;
  private readonly listeners = new Set<() => void>();
  private started = false;
  private launch = 0;
  private onUpdated: ((record: JustUpdated) => void) | null = null;
  private pendingUpdated: JustUpdated | null = null;
  private readonly env: Environment;

  constructor(
    private readonly api: DesktopApi["appUpdate"],
    private readonly inHost: boolean,
    env: Partial<Environment> = {},
  ) {
    this.env = { ...defaults, ...env };
  }

  state = (): UpdateState => this.stateValue;
  installJob = (): boolean => this.installJobValue;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Fed by the root: an install job runs or waits. */
  setInstallJob(running: boolean): void {
    if (running === this.installJobValue) return;
    this.installJobValue = running;
    this.notify();
  }

  /** The root's callback for an update that was just applied; one held back is handed over now. */
  registerUpdated(callback: (record: JustUpdated) => void): void {
    this.onUpdated = callback;
    if (this.pendingUpdated) {
      const record = this.pendingUpdated;
      this.pendingUpdated = null;
      callback(record);
    }
  }

  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    this.launch = this.env.now();
    if (!this.inHost) {
      this.dispatch({ type: "off", reason: "preview" });
      return;
    }
    let status;
    try {
      status = await this.api.info();
    } catch {
      this.env.log("info failed");
      this.dispatch({ type: "off", reason: "disabled" });
      return;
    }
    this.dispatch({ type: "info", status });
    const just = status.justUpdated as JustUpdated | null;
    if (just && typeof just === "object" && typeof just.version === "string") {
      if (this.onUpdated) this.onUpdated(just);
      else this.pendingUpdated = just;
    }
    if (!status.supported) return;
    const last = status.attempts?.[status.attempts.length - 1];
    if (last && compareVersions(last.version, status.current) > 0) this.env.log(`installing ${last.version} did not finish; still on ${status.current}`);
    void this.api.onProgress((payload) => this.dispatch({ type: "progress", downloaded: payload.downloaded, total: payload.total ?? 0 }));
    if (this.stateValue.phase === "ready") {
      const result = await this.check(true);
      if (result !== "settled" && this.stateValue.phase === "ready") await this.decide();
    } else {
      window.setTimeout(() => void this.check(true), FIRST_CHECK_MS);
    }
    window.setInterval(() => void this.check(false), PERIODIC_MS);
    window.addEventListener("online", () => void this.check(false));
  }

  async check(forced: boolean): Promise<CheckResult> {
    if (!shouldCheck(this.stateValue, { online: this.env.online(), forced, now: this.env.now() })) return "skipped";
    this.dispatch({ type: "check" });
    let release: Release | null;
    try {
      release = await this.api.check();
    } catch (failure) {
      this.env.log("check failed");
      this.dispatch({ type: "fail", step: "check", error: String(failure) });
      return "failed";
    }
    if (!release) {
      this.dispatch({ type: "none", at: this.env.now() });
      return "none";
    }
    this.dispatch({ type: "found", release, at: this.env.now() });
    await this.decide();
    return "settled";
  }

  private decision(sinceLaunch: number) {
    const state = this.stateValue;
    return installDecision({
      auto: state.auto,
      installJob: this.installJobValue,
      formOpen: this.env.formOpen(),
      sinceLaunch,
      version: state.release?.version ?? "",
      attempts: state.attempts,
      now: this.env.now(),
    });
  }

  /** Takes the install decision for the held release and follows it. */
  async decide(sinceLaunch: number = this.env.now() - this.launch): Promise<void> {
    if (!this.stateValue.release) return;
    const decision = this.decision(sinceLaunch);
    if (decision === "notify") return;
    const phase = this.stateValue.phase;
    if (phase === "available" || phase === "failed") {
      if (!(await this.download(decision === "install"))) return;
      if (decision === "install" && !this.stateValue.foreground) return;
    }
    if (this.stateValue.phase !== "ready") return;
    if (decision === "install" && this.decision(0) === "install") await this.install();
    else this.dispatch({ type: "background" });
  }

  private async download(foreground: boolean): Promise<boolean> {
    if (!this.dispatch({ type: "download", foreground })) return false;
    try {
      const release = await this.api.download();
      this.dispatch({ type: "downloaded", release });
      return true;
    } catch (failure) {
      this.env.log("download failed");
      this.dispatch({ type: "fail", step: "download", error: String(failure) });
      return false;
    }
  }

  private async install(): Promise<void> {
    if (!this.dispatch({ type: "install" })) return;
    try {
      await this.api.install();
    } catch (failure) {
      this.env.log("install failed");
      this.dispatch({ type: "fail", step: "install", error: String(failure) });
      try {
        this.dispatch({ type: "info", status: await this.api.info() });
      } catch {
        // The state stays as the failure left it.
      }
    }
  }

  checkNow = (): Promise<CheckResult> => this.check(true);

  /**
   * Settings' "Update now" and the dock's "Update": downloads in front of the user, then installs,
   * unless an install job runs or waits: then the update stays ready until it finishes.
   */
  updateNow = async (): Promise<void> => {
    const phase = this.stateValue.phase;
    if (phase === "available" || phase === "failed") {
      if (!(await this.download(true))) return;
    }
    if (this.stateValue.phase !== "ready") return;
    if (this.installJobValue) this.dispatch({ type: "background" });
    else await this.install();
  };

  restartToUpdate = async (): Promise<void> => {
    if (this.stateValue.phase !== "ready" || this.installJobValue) return;
    await this.install();
  };

  later = (): void => void this.dispatch({ type: "background" });
  dismiss = (): void => void this.dispatch({ type: "dismiss" });

  setAuto = async (enabled: boolean): Promise<void> => {
    const stored = this.inHost ? await this.api.setAuto(enabled) : enabled;
    this.dispatch({ type: "auto", auto: stored });
    if (stored && this.stateValue.phase === "available") await this.decide(Number.POSITIVE_INFINITY);
  };

  private dispatch(action: UpdateAction): boolean {
    const next = reduce(this.stateValue, action);
    if (!next) return false;
    this.stateValue = next;
    this.notify();
    return true;
  }

  private notify() {
    this.listeners.forEach((listener) => listener());
  }
}
