import type { DesktopCommands } from "../desktop/commands";
import { earlyLoad } from "../lib/earlyLoad";
import { peopleFor } from "../site/people";
import { earlyPeopleSettings } from "../privacy/firstLoad";
import type { Services } from "../services";
import { earlyHealth, healthStoreFor } from "./healthStore";
import { earlyMeasurement, measurementStoreFor } from "./measurement";

export const earlyReportSummary = earlyLoad((commands: DesktopCommands) => commands.reportsSummary());
export const earlyReportSetup = earlyLoad((commands: DesktopCommands) => commands.reportSetup());

/**
 * Sends the area's requests when it is chosen: the page is large, and its sections would otherwise ask only
 * once all of it has rendered. Each is the one its section sends on mounting: the account's privacy settings
 * only with an account, the measurement status only in the desktop app.
 */
export function startSettingsLoads({ desktop, commands, siteLayer, session }: Pick<Services, "desktop" | "commands" | "siteLayer" | "session">): void {
  const { status, user } = session.snapshot();
  if (status === "signed-in" && user !== null) earlyPeopleSettings.start(peopleFor(siteLayer.siteCall));
  earlyHealth.start(healthStoreFor(commands));
  earlyReportSummary.start(commands);
  earlyReportSetup.start(commands);
  if (desktop.inHost) earlyMeasurement.start(measurementStoreFor(commands));
}
