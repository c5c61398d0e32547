import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CommunityLink } from "./links";
import type { Community } from "./models";
import { CommunityTab } from "./CommunityTab";
import { callsOf, mountCommunity } from "./testHarness";

const base: Community = {
  id: "c1",
  slug: "rust",
  name: "Rust people",
  about: "Crabs",
  visibility: "acik",
  members: 12,
  tabs: [],
  me: { state: "uye", role: null },
  can: { post: true, chat: true },
};

async function open(community: Partial<Community>, table: Record<string, (args: Record<string, unknown>) => unknown> = {}, link: Partial<Extract<CommunityLink, { kind: "community" }>> = {}) {
  const target: CommunityLink = { kind: "community", slug: "rust", ...link };
  return mountCommunity(<CommunityTab />, {
    site_community: () => ({ ...base, ...community }),
    site_community_topics: () => ({ items: [], more: false }),
    site_community_chat: () => ({ items: [], more: false, lastRead: 0, slow: 0 }),
    site_community_badges: () => ({ community: [], progress: {}, stars: [] }),
    site_community_my_badges: () => ({ mine: [], progress: {} }),
    site_community_members: () => ({ items: [], next: null }),
    ...table,
  }, { root: { communityLink: { n: 1, target } } });
}

const tabNames = () => screen.getAllByRole("tab").map((tab) => tab.textContent);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CommunityScreen", () => {
  it.each([
    ["a member", {}, ["Topics", "Chat", "Members", "About"]],
    ["a moderator who may manage", { me: { state: "uye", role: "yonetici" }, can: { manage: true, post: true, chat: true, perms: 15 } }, ["Topics", "Chat", "Members", "About", "Manage"]],
    ["a moderator of topics and chat only", { me: { state: "uye", role: "yonetici" }, can: { manage: true, post: true, chat: true, perms: 12 } }, ["Topics", "Chat", "Members", "About"]],
    ["the site's own tabs", { tabs: ["hakkinda", "sohbet", "bilinmeyen"] }, ["About", "Chat"]],
  ])("shows the tabs for %s", async (_, community, tabs) => {
    await open(community);
    expect(tabNames()).toEqual(tabs);
  });

  it.each([
    ["sohbet", "Chat"],
    ["chat", "Chat"],
    ["bilinmeyen", "Topics"],
  ])("opens the link's tab %s on %s", async (tab, selected) => {
    await open({}, {}, { tab: tab as never });
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe(selected);
  });

  it("moves between tabs with the arrow keys", async () => {
    await open({});
    const topics = screen.getByRole("tab", { name: "Topics" });
    fireEvent.keyDown(topics, { key: "ArrowRight" });
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("Chat");
  });

  it("asks before leaving a secret community, then closes the page and flashes", async () => {
    const { invoke } = await open({ visibility: "gizli" }, { site_community_membership: () => ({ state: null }) });
    fireEvent.click(screen.getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Leave" }));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText(/after leaving you will not see it until someone invites you again/)).toBeTruthy();
    expect(callsOf(invoke, "site_community_membership")).toEqual([]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Leave" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_membership")).toEqual([{ id: "c1", action: { action: "leave" } }]);
    expect(screen.getByText("You left the community.")).toBeTruthy();
    expect(screen.queryByRole("tab")).toBeNull();
  });

  it("shows a pending viewer the withdraw button and the pending texts", async () => {
    await open({ me: { state: "istek" }, can: { request: true } }, {}, { tab: "chat" });
    expect(screen.getByText("Your request is with the moderators")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Withdraw request" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Ask to join" })).toBeNull();
    expect(screen.getByText("Your request reached the moderators. Once they accept it, you can join the chat too.")).toBeTruthy();
  });

  it("joins, reloads and notes the welcome; a refused join notes why and keeps the page", async () => {
    let joined = false;
    let refuse = true;
    const { invoke } = await open({}, {
      site_community: () => ({ ...base, me: joined ? { state: "uye" } : null, can: { join: true, post: true, chat: true } }),
      site_community_membership: () => {
        if (refuse) throw { kind: "forbidden", code: "yetki" };
        joined = true;
        return { state: "uye" };
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Join" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("You cannot join this community right now.")).toBeTruthy();
    refuse = false;
    fireEvent.click(screen.getByRole("button", { name: "Join" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_membership").at(-1)).toEqual({ id: "c1", action: { action: "join" } });
    expect(screen.getByText("Welcome to the community.")).toBeTruthy();
    expect(screen.getByText("You are a member")).toBeTruthy();
    expect(callsOf(invoke, "site_community")).toHaveLength(2);
  });

  it("says a missing community is not available, with the way back", async () => {
    await open({}, {
      site_community: () => {
        throw { kind: "notFound" };
      },
    });
    expect(screen.getByText("This community is not available")).toBeTruthy();
    expect(screen.getByRole("button", { name: "All communities" })).toBeTruthy();
  });
});
