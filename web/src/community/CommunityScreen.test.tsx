import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CommunityLink } from "../navigation/communityLinks";
import type { Community } from "../site/communityModels";
import { CommunityTab } from "../shell/CommunityTab";
import { callsOf, mountCommunity } from "../test/communityHarness";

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

describe("Members and About tabs", () => {
  it("lists members with up to three badges and the chat star, and retries a failed next page", async () => {
    let failMore = true;
    const { invoke } = await open(
      { members: 40 },
      {
        site_community_badges: () => ({ community: [], progress: {}, stars: ["u7"] }),
        site_community_members: (args) => {
          if (args.before === null) {
            return {
              items: [
                { id: "u7", name: "Bo", handle: "bo", role: "yonetici", badges: ["kurucu", "ilk10", "resmi", "cozum", "sadik"], joinedAt: "2026-01-01T00:00:00Z" },
                { id: "u8", name: "", badges: [] },
              ],
              next: "p2",
            };
          }
          if (failMore) throw { kind: "server" };
          return { items: [{ id: "u8", name: "again" }, { id: "u9", name: "Cy" }], next: null };
        },
      },
      { tab: "members" },
    );
    expect(screen.getByRole("heading", { name: "40 members" })).toBeTruthy();
    const bo = screen.getByRole("button", { name: "Bo, open profile" }).closest("li")!;
    expect([...bo.querySelectorAll(".community-badge")].map((badge) => badge.textContent)).toEqual(["Founder", "First 10", "Solution master", "+2"]);
    expect(within(bo).getByTitle("2 more badges")).toBeTruthy();
    expect(within(bo).getByText("Moderator")).toBeTruthy();
    expect(screen.getByText("Community member")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show more" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByRole("button", { name: "Show more" })).toBeNull();
    failMore = false;
    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Try again" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_members").map((args) => args.before)).toEqual([null, "p2", "p2"]);
    expect(screen.getByRole("button", { name: "Cy, open profile" })).toBeTruthy();
    expect(screen.queryByText("again")).toBeNull();
  });

  it("shows the facts, the slow mode and the badges earned and still to earn", async () => {
    await open(
      { slow: 30, agents: ["claude", "unknown-agent"], rules: "", category: "kod", owner: { id: "u9", name: "Olga", staff: true } },
      { site_community_badges: () => ({ community: [{ key: "canli", at: "2026-02-01T00:00:00Z" }], progress: { yardimsever: [3, 10] }, stars: [] }) },
      { tab: "about" },
    );
    expect(screen.getByText("One message every 30 s")).toBeTruthy();
    expect(screen.getByText("Claude Code, unknown-agent")).toBeTruthy();
    expect(screen.getByText("No rules written. Be kind and helpful.")).toBeTruthy();
    expect(screen.getByText("Lively")).toBeTruthy();
    expect(screen.getByRole("progressbar", { name: "Helpful: 3 of 10" }).getAttribute("aria-valuenow")).toBe("30");
    expect(screen.getByText("10 topics marked solved")).toBeTruthy();
  });
});
