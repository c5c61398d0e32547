import { useCallback, useEffect, useState } from "react";
import { parseCommunityLink, type CommunityLink } from "../navigation/communityLinks";
import type { DesktopApi } from "../desktop/api";
import { linkDestination } from "../lib/links";
import type { InboxTarget } from "../notifications/Inbox";
import { peopleChannel, type PeopleRequest } from "../navigation/peopleChannel";
import { parsePeopleLink } from "../navigation/peopleLink";
import type { SiteLayer } from "../site/call";
import type { SiteCommands } from "../site/commands";
import { SITE_URL } from "../config/site";
import { errorText, toSiteError } from "../site/errors";
import { parseSupportLink } from "../navigation/supportLink";
import type { SupportRoute } from "../navigation/supportRoute";
import type { Navigation } from "./useNavigation";

type Inputs = {
  desktop: DesktopApi;
  site: Pick<SiteCommands, "siteFlowOpen">;
  siteLayer: Pick<SiteLayer, "siteMode">;
  navigation: Pick<Navigation, "navigate" | "showSubTab">;
  /** Opens a catalog item named by a key. */
  openTool: (key: string) => Promise<void>;
  showToast: (text: string, error?: boolean) => void;
};

/**
 * Where links and notifications lead: people links to People or Messages, support links to the
 * support area, community links to the community view, site pages to the site window, and any
 * other address to the browser after a confirmation. The routes carry a counter, so the same link
 * opens again.
 */
export function useLinkRouting({ desktop, site, siteLayer, navigation, openTool, showToast }: Inputs) {
  const { navigate, showSubTab } = navigation;
  const [communityLink, setCommunityLink] = useState<{ n: number; target: CommunityLink } | null>(null);
  const [supportRoute, setSupportRoute] = useState<SupportRoute | null>(null);
  const [peopleRoute, setPeopleRoute] = useState<{ n: number; request: PeopleRequest | null } | null>(null);
  /** The address waiting for the confirmation to open it in the browser. */
  const [linkConfirm, setLinkConfirm] = useState<string | null>(null);

  // The people channel's one receiver: Community opens on People or Messages with the request.
  useEffect(
    () =>
      peopleChannel.register((request) => {
        setPeopleRoute((last) => ({ n: (last?.n ?? 0) + 1, request }));
        navigate(request.kind === "people" || request.kind === "profile" ? "people" : "messages");
      }),
    [navigate],
  );

  const openSupport = useCallback(
    (ticket: string | null) => {
      setSupportRoute((current) => ({ ticket, seq: (current?.seq ?? 0) + 1 }));
      navigate("support");
    },
    [navigate],
  );

  const openCommunity = useCallback(
    (community: CommunityLink) => {
      setCommunityLink((last) => ({ n: (last?.n ?? 0) + 1, target: community }));
      navigate("community");
      showSubTab("community", community.kind === "forum-topic" ? "discussions" : "communities");
    },
    [navigate, showSubTab],
  );

  const openLink = useCallback(
    (address: string) => {
      const people = parsePeopleLink(address);
      if (people) {
        if (people.kind === "profile") peopleChannel.profile(people.key, undefined, people.post);
        else if (people.kind === "message") {
          if (people.to) peopleChannel.compose(people.to);
          else peopleChannel.messages();
        } else peopleChannel.people();
        return;
      }
      const support = parseSupportLink(address);
      if (support) {
        openSupport(support.ticket);
        return;
      }
      const community = parseCommunityLink(address);
      if (community) {
        openCommunity(community);
        return;
      }
      const destination = linkDestination(address, siteLayer.siteMode === "native");
      if (destination.kind === "site") {
        site.siteFlowOpen({ kind: "page", path: destination.path }).catch((failure: unknown) => showToast(errorText(toSiteError(failure)), true));
        return;
      }
      setLinkConfirm(address);
    },
    [siteLayer, site, showToast, openSupport, openCommunity],
  );

  const openNotification = useCallback(
    (target: InboxTarget) => {
      switch (target.kind) {
        case "community":
          return openCommunity(target.route);
        case "support":
          return openSupport(target.ticket);
        case "item":
          return void openTool(target.id);
        case "profile":
          return peopleChannel.profile(target.key);
        case "messages":
          return target.user ? peopleChannel.compose(target.user) : peopleChannel.messages();
        case "account":
        case "developer":
          return navigate(target.kind);
        case "my-communities":
          navigate("community");
          return showSubTab("community", "mine");
        case "page":
          return openLink(`${SITE_URL}/${target.path}`);
      }
    },
    [openCommunity, openSupport, openTool, navigate, openLink, showSubTab],
  );

  // People or Messages chosen from the tray opens that screen at its start: a profile or a
  // conversation an earlier request opened is left behind.
  const freshPeopleScreen = useCallback(() => setPeopleRoute((last) => (last?.request ? { n: last.n + 1, request: null } : last)), []);

  const closeLinkConfirm = () => setLinkConfirm(null);
  const confirmLink = () => {
    const address = linkConfirm;
    setLinkConfirm(null);
    if (address) desktop.openDocument(address).catch((failure: unknown) => showToast(String(failure), true));
  };

  return { communityLink, supportRoute, peopleRoute, freshPeopleScreen, openLink, openNotification, linkConfirm, closeLinkConfirm, confirmLink };
}
