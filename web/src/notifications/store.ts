import { useSyncExternalStore } from "react";
import { site as defaultSite, type SiteCommands } from "../site/commands";
import { NotificationPollerImpl, type NotificationState } from "./poller";
import { onePer } from "../lib/onePer";

/** The one notification poller of a set of site commands (the page has one). */
export const notificationPollerFor = onePer(
  (site: SiteCommands) => new NotificationPollerImpl({ list: () => site.siteNotifications(), markRead: () => site.siteNotificationsRead() }),
);

export const NotificationPoller = notificationPollerFor(defaultSite);

export function useNotifications(poller: NotificationPollerImpl): NotificationState {
  return useSyncExternalStore(poller.subscribe, poller.snapshot);
}
