import { useEffect, useSyncExternalStore } from "react";
import type { DesktopApi } from "../../desktop/api";
import { bilingual } from "../../i18n/language";
import type { InstallJob } from "../../queue/model";
import { notesSummary } from "./rules";
import { AppUpdateClient } from "./client";
import type { UpdateState } from "./state";
import { onePer } from "../../lib/onePer";

/** The page's one update client over this command layer. */
export const appUpdateClientFor = onePer((desktop: DesktopApi) => new AppUpdateClient(desktop.appUpdate, desktop.inHost));

export function useUpdateState(client: AppUpdateClient): { state: UpdateState; installJob: boolean } {
  const state = useSyncExternalStore(client.subscribe, client.state);
  const installJob = useSyncExternalStore(client.subscribe, client.installJob);
  return { state, installJob };
}

/**
 * Starts the page's update client, keeps it told whether an install job waits or runs, and has a
 * toast say which version a finished update brought.
 */
export function useAppUpdates(desktop: DesktopApi, jobs: readonly InstallJob[], showToast: (text: string, error?: boolean, detail?: string) => void): AppUpdateClient {
  const updates = appUpdateClientFor(desktop);
  const installJob = jobs.some((job) => job.status === "waiting" || job.status === "running");
  useEffect(() => updates.setInstallJob(installJob), [updates, installJob]);
  useEffect(() => {
    updates.registerUpdated((record) =>
      showToast(bilingual(`Updated to ${record.version}`, `${record.version} sürümüne güncellendi`), false, notesSummary(record.notes) ?? undefined),
    );
    void updates.start();
  }, [updates, showToast]);
  return updates;
}
