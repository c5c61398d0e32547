import { bilingual } from "../i18n/language";
import type { CatalogItem, Installed } from "../desktop/types";
import { downloadPercent, isInstalled, unfinishedJob, type InstallJob } from "../queue/model";
import { isInstallable } from "../queue/useQueue";

export type CardInstallState = "inspect" | "installed" | "queued" | "failed" | "installing" | "busy" | "install";
export type CardAction = "open" | "queue" | "install";

/** What a card's install button shows and does, for the target agent. */
export function cardInstallState(
  item: CatalogItem,
  target: string | undefined,
  installed: Installed[],
  jobs: InstallJob[],
  canInstall: boolean,
): { state: CardInstallState; percent?: number; action: CardAction } {
  if (!isInstallable(item)) return { state: "inspect", action: "open" };
  const job = target ? unfinishedJob(jobs, item.id, target) : undefined;
  if (!job && target && isInstalled(installed, item.id, target)) return { state: "installed", action: "open" };
  if (job?.status === "waiting") return { state: "queued", action: "queue" };
  if (job?.status === "error") return { state: "failed", action: "queue" };
  if (job?.status === "running") {
    const percent = downloadPercent(job.bytes, job.total);
    return percent === undefined ? { state: "busy", action: "queue" } : { state: "installing", percent, action: "queue" };
  }
  return { state: "install", action: canInstall ? "install" : "open" };
}

export function busyText(): string {
  return bilingual("Installing", "Kuruluyor");
}
