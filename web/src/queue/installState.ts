import { bilingual } from "../i18n/language";
import type { CatalogItem, Installed } from "../bridge/types";
import { downloadPercent, isInstallable, isInstalled, unfinishedJob, type InstallJob } from "./model";

export type CardInstallState = "inspect" | "installed" | "queued" | "failed" | "installing" | "busy" | "install";
export type CardAction = "open" | "queue" | "install";

export type CardInstall = { state: CardInstallState; percent?: number; action: CardAction };

// The answers without a percentage are shared, so that a card whose answer did not change gets the
// same object again and is not drawn again.
const SETTLED = {
  inspect: { state: "inspect", action: "open" },
  installed: { state: "installed", action: "open" },
  queued: { state: "queued", action: "queue" },
  failed: { state: "failed", action: "queue" },
  busy: { state: "busy", action: "queue" },
  install: { state: "install", action: "install" },
  installElsewhere: { state: "install", action: "open" },
} as const satisfies Record<string, CardInstall>;

/** What a card's install button shows and does, for the target agent. */
export function cardInstallState(item: CatalogItem, target: string | undefined, installed: Installed[], jobs: InstallJob[], canInstall: boolean): CardInstall {
  if (!isInstallable(item)) return SETTLED.inspect;
  const job = target ? unfinishedJob(jobs, item.id, target) : undefined;
  if (!job && target && isInstalled(installed, item.id, target)) return SETTLED.installed;
  if (job?.status === "waiting") return SETTLED.queued;
  if (job?.status === "error") return SETTLED.failed;
  if (job?.status === "running") {
    const percent = downloadPercent(job.bytes, job.total);
    return percent === undefined ? SETTLED.busy : { state: "installing", percent, action: "queue" };
  }
  return canInstall ? SETTLED.install : SETTLED.installElsewhere;
}

export function busyText(): string {
  return bilingual("Installing", "Kuruluyor");
}
