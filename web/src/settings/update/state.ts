import type { Release } from "../../bridge/types";
import type { UpdateInfo } from "../../desktop/api";
import { compareVersions } from "./version";

export type Phase = "off" | "idle" | "checking" | "current" | "available" | "downloading" | "ready" | "installing" | "failed";
export type Step = "check" | "download" | "install";
export type Attempt = { version: string; at: number };

export type UpdateState = {
  phase: Phase;
  reason: string | null;
  current: string;
  auto: boolean;
  lastChecked: number | null;
  attempts: Attempt[];
  release: Release | null;
  percent: number | null;
  error: string | null;
  failedStep: Step | null;
  foreground: boolean;
  dismissed: string | null;
};

export const INITIAL_STATE: UpdateState = {
  phase: "idle",
  reason: null,
  current: "",
  auto: true,
  lastChecked: null,
  attempts: [],
  release: null,
  percent: null,
  error: null,
  failedStep: null,
  foreground: false,
  dismissed: null,
};

export const BUSY_PHASES: readonly Phase[] = ["checking", "downloading", "installing"];

export type UpdateAction =
  | { type: "off"; reason: string; current?: string }
  | { type: "info"; status: UpdateInfo }
  | { type: "check" }
  | { type: "none"; at: number }
  | { type: "found"; release: Release; at: number }
  | { type: "download"; foreground: boolean }
  | { type: "progress"; downloaded: number; total: number }
  | { type: "downloaded"; release: Partial<Release> }
  | { type: "install" }
  | { type: "fail"; step: Step; error: string }
  | { type: "background" }
  | { type: "auto"; auto: boolean }
  | { type: "dismiss" };

/** The next state, or null when the action does not apply (no one is told then). */
export function reduce(state: UpdateState, action: UpdateAction): UpdateState | null {
  if (state.phase === "off" && action.type !== "info") return null;
  switch (action.type) {
    case "off":
      return { ...state, phase: "off", reason: action.reason, current: action.current ?? state.current, foreground: false };
    case "info": {
      const status = action.status;
      const fields = { current: status.current, auto: status.auto, lastChecked: status.lastChecked, attempts: status.attempts ?? [] };
      if (!status.supported) return { ...state, ...fields, phase: "off", reason: status.reason ?? "disabled" };
      if (status.ready) return { ...state, ...fields, reason: null, phase: "ready", release: status.ready, percent: 100 };
      return { ...state, ...fields, reason: null, phase: state.phase === "off" ? "idle" : state.phase };
    }
    case "check":
      if (BUSY_PHASES.includes(state.phase)) return null;
      return { ...state, phase: "checking", error: null, failedStep: null };
    case "none":
      if (state.phase !== "checking") return null;
      return { ...state, phase: "current", release: null, percent: null, lastChecked: action.at };
    case "found":
      if (state.phase !== "checking") return null;
      if (state.release && state.percent === 100 && compareVersions(state.release.version, action.release.version) === 0)
        return { ...state, phase: "ready", lastChecked: action.at };
      return { ...state, phase: "available", release: action.release, percent: null, lastChecked: action.at };
    case "download":
      if (!(state.phase === "available" || state.phase === "failed") || !state.release) return null;
      return { ...state, phase: "downloading", percent: 0, foreground: action.foreground, error: null, failedStep: null };
    case "progress": {
      if (state.phase !== "downloading") return null;
      const percent = action.total > 0 ? Math.min(100, Math.max(0, Math.floor((action.downloaded / action.total) * 100))) : null;
      return percent === state.percent ? null : { ...state, percent };
    }
    case "downloaded":
      if (state.phase !== "downloading" || !state.release) return null;
      return { ...state, phase: "ready", release: { ...state.release, ...action.release }, percent: 100 };
    case "install":
      if (state.phase !== "ready") return null;
      return { ...state, phase: "installing", foreground: true, error: null, failedStep: null };
    case "fail": {
      const base = { ...state, error: action.error, failedStep: action.step, foreground: false };
      if (action.step === "install" || (action.step === "check" && state.percent === 100 && state.release)) return { ...base, phase: "ready" };
      return { ...base, phase: "failed", percent: null };
    }
    case "background":
      return { ...state, foreground: false };
    case "auto":
      return { ...state, auto: action.auto };
    case "dismiss":
      return state.release ? { ...state, dismissed: state.release.version } : null;
  }
}
