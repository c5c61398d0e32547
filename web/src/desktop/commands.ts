import { invokeInPageLanguage } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { host as defaultHost, type HostBridge } from "../bridge/bridge";

/** Answers of the report, health and benchmark commands, as far as the front end reads them. */
export type ReportSetup = {
  collect: boolean | null;
  off: string[];
  agents: { agentId: string; name: string; enabled: boolean; state: string; path: string; sharedWith: string[]; error?: string | null }[];
};

export type ReportSummary = {
  uploadEnabled: boolean;
  registered: boolean;
  inbox: string;
  total: number;
  pending: number;
  sent: number;
  rejected: number;
  local: number;
  invalidLines: number;
  lastIngest: number | null;
  lastSync: { at: number; error?: string | null } | null;
  overall: { key: string; reports: number; success: number | null; rating: number | null; tokens: number | null };
  agents: unknown[];
  skills: unknown[];
};

export type MeasurementStatus = { enabled: boolean; registered: boolean; deletionPending: boolean };

export const EMPTY_REPORT_SETUP: ReportSetup = { collect: null, off: [], agents: [] };

export const EMPTY_REPORT_SUMMARY: ReportSummary = {
  uploadEnabled: false,
  registered: false,
  inbox: "",
  total: 0,
  pending: 0,
  sent: 0,
  rejected: 0,
  local: 0,
  invalidLines: 0,
  lastIngest: null,
  lastSync: null,
  overall: { key: "all", reports: 0, success: null, rating: null, tokens: null },
  agents: [],
  skills: [],
};

export function desktopOnlyText(): string {
  return bilingual("Available in the desktop app.", "Masaüstü uygulamasında kullanılabilir.");
}

/**
 * The health, repair, report and market benchmark commands that the command layer does not wrap. In the
 * browser preview the reads answer empty values and the changes fail with the desktop-only text.
 */
export function desktopCommands(host: HostBridge | null) {
  const call = <T>(name: string, args: Record<string, unknown> = {}, preview?: () => T): Promise<T> => {
    if (host) return invokeInPageLanguage<T>(host, name, args);
    return preview ? Promise.resolve(preview()) : Promise.reject(desktopOnlyText());
  };
  return {
    agentHealth: () => call<unknown[]>("agent_health", {}, () => []),
    repairInstall: (recordId: string) => call<unknown>("repair_install", { recordId }),
    reportSetup: () => call<ReportSetup>("report_setup", {}, () => structuredClone(EMPTY_REPORT_SETUP)),
    setReportCollect: (enabled: boolean) => call<ReportSetup>("set_report_collect", { enabled }),
    setReportAgent: (agentId: string, enabled: boolean) => call<ReportSetup>("set_report_agent", { agentId, enabled }),
    reportsSummary: () => call<ReportSummary>("reports_summary", {}, () => structuredClone(EMPTY_REPORT_SUMMARY)),
    reportsList: (limit: number) => call<unknown[]>("reports_list", { limit }, () => []),
    reportsSync: () => call<unknown>("reports_sync"),
    setReportUpload: (enabled: boolean) => call<boolean>("set_report_upload", { enabled }, () => false),
    getMeasurementStatus: () => call<MeasurementStatus>("get_measurement_status", {}, () => ({ enabled: false, registered: false, deletionPending: false })),
    setMeasurementEnabled: (enabled: boolean) => call<MeasurementStatus>("set_measurement_enabled", { enabled }),
    measurementForget: () => call<MeasurementStatus>("measurement_forget"),
    measurementFeedback: (itemId: string, useful: boolean, agentId: string) => call<unknown>("measurement_feedback", { itemId, useful, agentId }),
    /** Nothing when the benchmark cannot be read, in the preview or after a failure. */
    benchmarkMarket: async (): Promise<unknown | null> => {
      if (!host) return null;
      try {
        return await host.invoke("benchmark_market", {});
      } catch {
        return null;
      }
    },
  };
}

export type DesktopCommands = ReturnType<typeof desktopCommands>;

export const commands: DesktopCommands = desktopCommands(defaultHost);
