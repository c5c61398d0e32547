import { bilingual } from "../i18n/language";
import type { CatalogItem, Installed, Overview, Progress } from "../bridge/types";
import { settingsProblem, type ConfigProblem } from "./settingsFile";

export type JobStatus = "waiting" | "running" | "done" | "error";
export type Stage = Progress["stage"];

export type InstallJob = {
  id: string;
  item: CatalogItem;
  agentId: string;
  status: JobStatus;
  stage: Stage;
  message: string;
  bytes: number;
  total: number | null;
  unverified?: boolean;
  refreshWarning?: string;
  /**
   * Under way for a page before this one, whose process ended: the application runs it on, and this page follows
   * it to its end without ever asking for it.
   */
  elsewhere?: boolean;
  /**
   * The page's name for the install_item call of the job's latest start. Should the page end before the answer,
   * the window hands the answer to the page started in its place under it.
   */
  ticket?: string;
};

export type CartRow = { item: CatalogItem; agentIds?: string[] };

export type RowState = "choose" | "unavailable" | "unreadable" | "ready" | "covered";
export type InstallRequest = { item: CatalogItem; agentId: string };
/** An agent whose settings file cannot take the row's item, and what is wrong in the file. */
export type UnreadableAgent = { agentId: string; problem: string };
export type ResolvedRow = CartRow & { resolvedAgents: string[]; state: RowState; requests: InstallRequest[]; unreadable?: UnreadableAgent[] };
export type ResolvedCart = { rows: ResolvedRow[]; requests: InstallRequest[]; ready: boolean };

export const MESSAGE_WAITING = "Sırası bekleniyor";
export const MESSAGE_RETRY = "Tekrar denemek için sırada.";
export const MESSAGE_REFRESHING = "Kuruldu. Çalışma alanı yenileniyor…";
export const MESSAGE_DONE = "Kuruldu. Ajanında yeni bir oturum aç.";

export function unfinished(job: InstallJob): boolean {
  return job.status !== "done";
}

export function unfinishedJob(jobs: InstallJob[], itemId: string, agentId: string): InstallJob | undefined {
  return jobs.find((job) => unfinished(job) && job.item.id === itemId && job.agentId === agentId);
}

export function detectedAgents(overview: Overview | null): string[] {
  return (overview?.agents ?? []).filter((agent) => agent.detected).map((agent) => agent.id);
}

/** The saved destination, when that agent is detected. */
export function targetAgent(overview: Overview | null): string | undefined {
  const target = overview?.preferences.target;
  return target && detectedAgents(overview).includes(target) ? target : undefined;
}

export function isInstallable(item: CatalogItem): boolean {
  return !!item.install || item.id.startsWith("quv-live:");
}

export function isInstalled(installed: Installed[], itemId: string, agentId: string): boolean {
  return installed.some((record) => record.itemId === itemId && record.agentId === agentId);
}

/**
 * Each row's destinations, its state and what still needs installing. A row that would write into a
 * settings file that cannot be read installs nothing until that agent is mended or deselected.
 */
export function resolveCart(rows: CartRow[], shared: string[], overview: Overview | null, jobs: InstallJob[], configProblem?: ConfigProblem): ResolvedCart {
  const detected = detectedAgents(overview);
  const installed = overview?.installed ?? [];
  const resolved = rows.map((row): ResolvedRow => {
    const resolvedAgents = [...new Set(row.agentIds ?? shared)];
    if (resolvedAgents.length === 0) return { ...row, resolvedAgents, state: "choose", requests: [] };
    if (resolvedAgents.some((agent) => !detected.includes(agent))) return { ...row, resolvedAgents, state: "unavailable", requests: [] };
    const requests = resolvedAgents
      .filter((agentId) => !isInstalled(installed, row.item.id, agentId) && !unfinishedJob(jobs, row.item.id, agentId))
      .map((agentId) => ({ item: row.item, agentId }));
    const unreadable = requests.flatMap(({ agentId }) => {
      const problem = settingsProblem(row.item, agentId, configProblem);
      return problem === undefined ? [] : [{ agentId, problem }];
    });
    if (unreadable.length) return { ...row, resolvedAgents, state: "unreadable", requests: [], unreadable };
    return { ...row, resolvedAgents, state: requests.length ? "ready" : "covered", requests };
  });
  const requests = resolved.flatMap((row) => row.requests);
  const ready = requests.length > 0 && resolved.every((row) => row.state === "ready" || row.state === "covered");
  return { rows: resolved, requests, ready };
}

/**
 * The items that a cart with these destinations would still install: installable, and not yet installed or queued
 * on every one of them. Before any destination is chosen, every installable item is left.
 */
export function leftToInstall(items: CatalogItem[], shared: string[], overview: Overview | null, jobs: InstallJob[]): CatalogItem[] {
  const rows = items.filter(isInstallable).map((item) => ({ item }));
  return resolveCart(rows, shared, overview, jobs)
    .rows.filter((row) => row.state !== "covered")
    .map((row) => row.item);
}

/** New waiting jobs for requests that have no unfinished job yet. */
export function queueJobs(jobs: InstallJob[], requests: InstallRequest[], newId: () => string): InstallJob[] {
  const next = [...jobs];
  for (const request of requests) {
    if (unfinishedJob(next, request.item.id, request.agentId)) continue;
    next.push({
      id: newId(),
      item: request.item,
      agentId: request.agentId,
      status: "waiting",
      stage: "prepare",
      message: MESSAGE_WAITING,
      bytes: 0,
      total: null,
    });
  }
  return next;
}

/** A progress event reaches only the running job of its item and agent. */
/** Whether the progress is of this job's install, under way. */
export function isJobOf(job: InstallJob, progress: Progress): boolean {
  return job.status === "running" && job.item.id === progress.itemId && job.agentId === progress.agentId;
}

export function mergeProgress(jobs: InstallJob[], progress: Progress): InstallJob[] {
  let changed = false;
  const next = jobs.map((job) => {
    if (!isJobOf(job, progress)) return job;
    changed = true;
    return { ...job, stage: progress.stage, message: progress.message, bytes: progress.bytes, total: progress.total };
  });
  return changed ? next : jobs;
}

export function downloadPercent(bytes: number, total: number | null): number | undefined {
  if (typeof total !== "number" || !Number.isFinite(total) || total <= 0 || !Number.isFinite(bytes)) return undefined;
  return Math.min(100, Math.max(0, Math.round((bytes / total) * 100)));
}

export function stagesOf(item: CatalogItem): Stage[] {
  return item.type === "mcp" ? ["prepare", "write", "done"] : ["prepare", "download", "extract", "write", "done"];
}

export function stageLabel(stage: string): string {
  switch (stage) {
    case "download":
      return bilingual("Download", "İndirme");
    case "extract":
      return bilingual("Verify", "Kontrol");
    case "write":
      return bilingual("Write", "Yazma");
    case "done":
      return bilingual("Done", "Bitti");
    default:
      return bilingual("Prepare", "Hazırlık");
  }
}

/** The log line's text of a stage when the job has no message of its own. */
export function stageText(stage: string): string {
  switch (stage) {
    case "prepare":
      return bilingual("Preparing", "Hazırlanıyor");
    case "download":
      return bilingual("Downloading", "İndiriliyor");
    case "extract":
      return bilingual("Verifying files", "Dosyalar doğrulanıyor");
    case "write":
      return bilingual("Installing", "Kuruluyor");
    default:
      return bilingual("Working…", "İşlem sürüyor…");
  }
}
