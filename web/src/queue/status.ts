import { bilingual } from "../i18n/language";
import type { InstallJob } from "./model";

export type InstallStatus =
  | { kind: "installing"; job: InstallJob; queued: number; percent?: number }
  | { kind: "error"; job: InstallJob; more: number; failed: number }
  | { kind: "success"; job: InstallJob; more: number }
  | { kind: "idle" };

/** What the dock's island shows for the jobs, leaving out finished jobs already seen. */
export function installStatus(jobs: InstallJob[], seen: ReadonlySet<string>): InstallStatus {
  const active = jobs.filter((job) => job.status === "running" || job.status === "waiting");
  if (active.length) {
    const job = active.find((entry) => entry.status === "running") ?? active[0];
    let percent: number | undefined;
    if (job.status === "running") {
      if (job.stage === "done") percent = 100;
      else if (typeof job.total === "number" && job.total > 0) percent = Math.min(100, Math.max(0, Math.round((job.bytes / job.total) * 100)));
    }
    return { kind: "installing", job, queued: active.length - 1, percent };
  }
  const errors = jobs.filter((job) => job.status === "error" && !seen.has(job.id));
  if (errors.length) return { kind: "error", job: errors[errors.length - 1], more: errors.length - 1, failed: jobs.filter((job) => job.status === "error").length };
  const done = jobs.filter((job) => job.status === "done" && !seen.has(job.id));
  if (done.length) return { kind: "success", job: done[done.length - 1], more: done.length - 1 };
  return { kind: "idle" };
}

export function islandStageLabel(stage: string): string {
  switch (stage) {
    case "download":
      return bilingual("Downloading", "İndiriliyor");
    case "extract":
      return bilingual("Verifying", "Doğrulanıyor");
    case "write":
      return bilingual("Writing files", "Dosyalar yazılıyor");
    case "done":
      return bilingual("Finishing", "Bitiriliyor");
    default:
      return bilingual("Preparing", "Hazırlanıyor");
  }
}
