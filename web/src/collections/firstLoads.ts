import { earlyLoad } from "../lib/earlyLoad";
import type { Services } from "../services";
import type { SiteCommands } from "../site/commands";
import { chartList } from "./catalogLists";
import { evergreenItems, starLeaders } from "./useStories";

export const earlyBundles = earlyLoad((site: SiteCommands) => site.siteBundles({ q: null, agent: null }));

/**
 * Sends the storefront's requests when the tab is chosen: the staff picks' and the charts' lists, the
 * stories' items and star leaders (each kept for the page by its own cache) and the bundles.
 */
export function startCollectionsLoads({ desktop, site }: Pick<Services, "desktop" | "site">): void {
  void chartList(desktop, "skill", "recommended");
  void chartList(desktop, "skill", "stars");
  void chartList(desktop, "mcp", "stars");
  void evergreenItems(desktop);
  void starLeaders(desktop);
  earlyBundles.start(site);
}
