import { useSyncExternalStore } from "react";
import type { DesktopApi } from "../../desktop/api";
import { AppUpdateClient } from "./client";
import type { UpdateState } from "./state";

const clients = new WeakMap<DesktopApi, AppUpdateClient>();

/** The page's one update client over this command layer. */
export function appUpdateClientFor(desktop: DesktopApi): AppUpdateClient {
  let client = clients.get(desktop);
  if (!client) {
    client = new AppUpdateClient(desktop.appUpdate, desktop.inHost);
    clients.set(desktop, client);
  }
  return client;
}

export function useUpdateState(client: AppUpdateClient): { state: UpdateState; installJob: boolean } {
  const state = useSyncExternalStore(client.subscribe, client.state);
  const installJob = useSyncExternalStore(client.subscribe, client.installJob);
  return { state, installJob };
}
