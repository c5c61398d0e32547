import { useSyncExternalStore } from "react";
import type { DesktopApi } from "../../desktop/api";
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
