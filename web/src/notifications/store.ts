import { useSyncExternalStore } from "react";
import { site as defaultSite, type SiteCommands } from "../site/commands";
import { NotificationPollerImpl, type NotificationState } from "./poller";

const bySite = new WeakMap<SiteCommands, NotificationPollerImpl>();

/** The one notification poller of a set of site commands (the page has one). */
export function notificationPollerFor(site: SiteCommands): NotificationPollerImpl {
  let poller = bySite.get(site);
  if (!poller) {
    poller = new NotificationPollerImpl({ list: () => site.siteNotifications(), markRead: () => site.siteNotificationsRead() });
    bySite.set(site, poller);
  }
  return poller;
}

export const NotificationPoller = notificationPollerFor(defaultSite);

export function useNotifications(poller: NotificationPollerImpl): NotificationState {
  return useSyncExternalStore(poller.subscribe, poller.snapshot);
}
