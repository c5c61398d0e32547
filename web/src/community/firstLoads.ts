import { gateState } from "../account/AccessGate";
import type { DesktopApi } from "../desktop/api";
import { earlyLoad } from "../lib/earlyLoad";
import { peopleFor } from "../site/people";
import type { PeopleRequest } from "../navigation/peopleChannel";
import { startPeopleLoads } from "./peopleFirstLoads";
import type { Services } from "../services";
import type { SiteWrappers } from "../site/wrappers";
import type { CommunityLink } from "../navigation/communityLinks";

export const earlyDirectory = earlyLoad((extras: SiteWrappers) => extras.communities(null, null, false, null));
export const earlyJoined = earlyLoad((extras: SiteWrappers) => extras.myCommunities("uye", null));
export const earlyInvited = earlyLoad((extras: SiteWrappers) => extras.myCommunities("davet", null));
export const earlyComments = earlyLoad((desktop: DesktopApi) => desktop.communityComments(null));

/** What the root holds that decides what a Community sub-tab shows first. */
export type CommunityRoutes = { link: CommunityLink | null; peopleRequest: PeopleRequest | null };

/**
 * Sends the first requests of a Community sub-tab as it is chosen, so that they do not wait for the whole
 * workspace to render again. Only where the sub-tab's list will show at once and take them: the site's
 * screens (not the preview), an account where the list needs one, and no community page opened by a link
 * in place of the directory.
 */
export function startCommunityLoads(subTab: string, { desktop, siteExtras, siteLayer, session }: Pick<Services, "desktop" | "siteExtras" | "siteLayer" | "session">, routes: CommunityRoutes): void {
  if (siteLayer.siteMode !== "native") return;
  const gate = gateState(session.snapshot());
  if (subTab === "communities" && routes.link?.kind !== "community") earlyDirectory.start(siteExtras);
  else if (subTab === "comments") earlyComments.start(desktop);
  else if (subTab === "mine" && gate !== "checking" && gate !== "signin") {
    earlyJoined.start(siteExtras);
    earlyInvited.start(siteExtras);
  } else if ((subTab === "people" || subTab === "messages") && gate === "none") startPeopleLoads(subTab, peopleFor(siteLayer.siteCall), routes.peopleRequest);
}
