import type { DesktopApi } from "../desktop/api";
import type { DesktopCommands } from "../desktop/commands";
import { earlyLoad } from "../lib/earlyLoad";
import type { Services } from "../services";
import type { SiteWrappers } from "../site/wrappers";
import type { BoardQuery } from "./model";

/** The board as it first opens. */
export const START: BoardQuery = { search: "", agent: "", page: 1 };

export const earlyMarket = earlyLoad((commands: DesktopCommands) => commands.benchmarkMarket());
export const earlySummary = earlyLoad((extras: SiteWrappers) => extras.siteBenchmarkSummary());
export const earlyReports = earlyLoad((commands: DesktopCommands) => commands.reportsSummary());
export const earlyBoard = earlyLoad((desktop: DesktopApi) => desktop.benchmark({ search: START.search, agent: START.agent, page: START.page }));

/** Sends the tab's four requests when it is chosen; outside the desktop app the tab asks nothing. */
export function startBenchmarkLoads({ desktop, commands, siteExtras }: Pick<Services, "desktop" | "commands" | "siteExtras">): void {
  if (!desktop.inHost) return;
  earlyMarket.start(commands);
  earlySummary.start(siteExtras);
  earlyReports.start(commands);
  earlyBoard.start(desktop);
}
