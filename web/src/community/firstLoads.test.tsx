import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PeopleRequest } from "../navigation/peopleChannel";
import { ServicesProvider, type Services } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { ada, hostServices } from "../test/fakeServices";
import { CommunityTab } from "../shell/CommunityTab";
import { startCommunityLoads, type CommunityRoutes } from "./firstLoads";
import type { CommunityLink } from "../navigation/communityLinks";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const empty = { items: [], next: null };

async function host(signedIn = true) {
  const fake = hostServices({
    site_session: () => ({ signedIn, user: signedIn ? ada : null }),
    site_me: () => (signedIn ? { user: ada } : null),
    site_communities: () => empty,
    site_communities_mine: () => empty,
    read_community_comments: () => ({ comments: [] }),
    site_people_connections: () => empty,
    site_people_search: () => ({ items: [] }),
    site_people_directory: () => empty,
    site_messages_inbox: () => ({ items: [], unread: 0, next: null, requests: 0 }),
    site_notifications: () => ({ items: [], unread: 0 }),
  });
  if (signedIn) await fake.services.session!.refresh();
  return fake;
}

const calls = (invoke: ReturnType<typeof vi.fn>, name: string) => invoke.mock.calls.filter(([called]) => called === name).length;
const noRoutes: CommunityRoutes = { link: null, peopleRequest: null };

function show(services: Partial<Services>, subTab: string, routes: CommunityRoutes) {
  const root = {
    subTab: () => subTab,
    selectSubTab: vi.fn(),
    communityLink: routes.link ? { n: 1, target: routes.link } : null,
    peopleRoute: routes.peopleRequest ? { n: 1, request: routes.peopleRequest } : null,
    openLink: vi.fn(),
    openTool: vi.fn(),
    navigate: vi.fn(),
    requireAccount: vi.fn(async () => false),
    requireVerified: vi.fn(async () => false),
  } as unknown as RootOps;
  render(
    <ServicesProvider services={services}>
      <RootContext.Provider value={root}>
        <CommunityTab />
      </RootContext.Provider>
    </ServicesProvider>,
  );
}

describe("requests sent when a Community sub-tab is chosen", () => {
  // The workspace renders again before the sub-tab mounts: its early requests may have been answered by then.
  it.each(
    (
      [
        ["communities", ["site_communities"]],
        ["mine", ["site_communities_mine"]],
        ["comments", ["read_community_comments"]],
        ["people", ["site_people_connections", "site_people_search"]],
        ["messages", ["site_messages_inbox"]],
      ] as const
    ).flatMap(([subTab, names]) => [
      [subTab, "still running", names, false],
      [subTab, "answered", names, true],
    ] as const),
  )("%s: leave at the choice, and the sub-tab, mounting with them %s, asks none of them again", async (subTab, _, names, answered) => {
    const { services, invoke } = await host();
    startCommunityLoads(subTab, services as Services, noRoutes);
    const before = Object.fromEntries(names.map((name) => [name, calls(invoke, name)]));
    for (const name of names) expect(before[name]).toBeGreaterThan(0);
    if (answered) await act(() => vi.advanceTimersByTimeAsync(0));
    show(services, subTab, noRoutes);
    await act(() => vi.advanceTimersByTimeAsync(0));
    for (const name of names) expect(calls(invoke, name)).toBe(before[name]);
  });

  // What the sub-tab would not take at once is not asked: a later mount would show that answer, however old.
  const profile: PeopleRequest = { kind: "profile", key: "bea" };
  const requestsBox: PeopleRequest = { kind: "messages", box: "requests" };
  const connections: PeopleRequest = { kind: "people", tab: "connections" };
  const communityPage: CommunityLink = { kind: "community", slug: "rust" };
  it.each([
    ["communities with a community page opened by a link", "communities", { link: communityPage, peopleRequest: null }, true, ["site_communities"]],
    ["people showing a profile", "people", { link: null, peopleRequest: profile }, true, ["site_people_search"]],
    ["people on their connections", "people", { link: null, peopleRequest: connections }, true, ["site_people_search"]],
    ["messages on the requests box", "messages", { link: null, peopleRequest: requestsBox }, true, ["site_messages_inbox"]],
    ["my communities signed out", "mine", noRoutes, false, ["site_communities_mine"]],
    ["people signed out", "people", noRoutes, false, ["site_people_connections", "site_people_search"]],
    ["messages signed out", "messages", noRoutes, false, ["site_messages_inbox"]],
  ] as const)("%s: asks nothing ahead", async (_, subTab, routes, signedIn, names) => {
    const { services, invoke } = await host(signedIn);
    startCommunityLoads(subTab, services as Services, routes);
    for (const name of names) expect(calls(invoke, name)).toBe(0);
  });
});
