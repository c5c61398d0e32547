import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommunityTab } from "../../shell/CommunityTab";
import type { CommunityLink } from "../../navigation/communityLinks";
import type { Community } from "../../site/communityModels";
import { callsOf, mountCommunity } from "../../test/communityHarness";

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

const owned: Community = {
  id: "c1",
  slug: "rust",
  name: "Rust people",
  visibility: "acik",
  members: 3,
  tabs: [],
  me: { state: "uye", role: "sahip" },
  can: { post: true, chat: true, manage: true, owner: true, perms: 127 },
};

/** A community page opened from a link, over a fake host that answers `table` on top of the page's reads. */
async function open(community: Partial<Community>, table: Table = {}, tab?: string) {
  const target: CommunityLink = { kind: "community", slug: "rust", ...(tab ? { tab: tab as never } : {}) };
  return mountCommunity(
    <CommunityTab />,
    {
      site_community: () => ({ ...owned, ...community }),
      site_community_topics: () => ({ items: [], more: false }),
      site_community_chat: () => ({ items: [], more: false, lastRead: 0, slow: 0 }),
      site_manage_page: () => ({ transfer: null }),
      site_manage_members: () => ({ items: [], next: null }),
      ...table,
    },
    { root: { communityLink: { n: 1, target } } },
  );
}

const openManageMenu = () => fireEvent.click(screen.getByRole("button", { name: "Manage" }));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the header's Manage menu", () => {
  it("invites someone in a dialog, sending the username lower-cased", async () => {
    const { invoke } = await open({}, { site_manage_member: () => ({ state: "davet" }) });
    openManageMenu();
    fireEvent.click(screen.getByRole("menuitem", { name: "Invite someone" }));
    const dialog = screen.getByRole("dialog", { name: "Invite to Rust people" });
    const field = within(dialog).getByLabelText("Username to invite");
    fireEvent.change(field, { target: { value: "x" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Invite" }));
    expect(within(dialog).getByText("Enter a username like @ada.")).toBeTruthy();
    expect(callsOf(invoke, "site_manage_member")).toEqual([]);
    fireEvent.change(field, { target: { value: " @Dev_Name" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Invite" }));
    await settle();
    expect(callsOf(invoke, "site_manage_member")).toEqual([{ id: "c1", action: { action: "invite", user: "dev_name" } }]);
    expect(within(dialog).getByText("Invitation sent to @dev_name.")).toBeTruthy();
    expect((field as HTMLInputElement).value).toBe("");
  });

  it.each([
    ["a moderator without the requests right", { me: { state: "uye", role: "yonetici" }, can: { post: true, chat: true, manage: true, perms: 16 } }],
    ["the owner of a community under review", { can: { post: false, chat: true, manage: true, owner: true, perms: 127 } }],
  ])("offers no invitation to %s", async (_, community) => {
    await open(community as Partial<Community>);
    openManageMenu();
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).not.toContain("Invite someone");
  });
});

describe("deleting from the Manage tab", () => {
  it("closes the community page and flashes the deletion", async () => {
    const { invoke } = await open({}, { site_manage_delete: () => null }, "manage");
    fireEvent.click(screen.getByRole("button", { name: "Delete community…" }));
    const dialog = screen.getByRole("dialog", { name: "Delete Rust people?", hidden: true });
    fireEvent.change(within(dialog).getByLabelText(/To confirm/), { target: { value: "Rust people " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete for good", hidden: true }));
    await settle();
    expect(callsOf(invoke, "site_manage_delete")).toEqual([{ id: "c1" }]);
    expect(screen.queryByRole("heading", { name: "Rust people" })).toBeNull();
    expect(screen.queryByRole("tab")).toBeNull();
    expect(screen.getByText("Rust people was deleted.")).toBeTruthy();
  });

  it("keeps the page and the dialog open when the site refuses", async () => {
    await open({}, { site_manage_delete: () => Promise.reject({ kind: "forbidden", code: "yetki" }) }, "manage");
    fireEvent.click(screen.getByRole("button", { name: "Delete community…" }));
    const dialog = screen.getByRole("dialog", { name: "Delete Rust people?", hidden: true });
    fireEvent.change(within(dialog).getByLabelText(/To confirm/), { target: { value: "Rust people" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete for good", hidden: true }));
    await settle();
    expect(within(dialog).getByText("Only the owner can delete this community, and not while the QUV team is reviewing it.")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Rust people" })).toBeTruthy();
  });
});

describe("topic moderation on the board", () => {
  const row = (pinned: boolean, locked: boolean) => ({ id: "t1", title: "Read me", body: "Rules", channel: "genel", author: { name: "Bo" }, at: "", replies: 0, votes: 0, pinned, locked });

  it.each([
    ["Pin", "Pinned to the top.", { pinned: true, locked: false }],
    ["Close replies", "Closed to new replies.", { pinned: false, locked: true }],
  ])("reads the board's page again after %s", async (button, text, after) => {
    let done = false;
    const { invoke } = await open(
      {},
      {
        site_community_topics: () => ({ items: [done ? row(after.pinned, after.locked) : row(false, false)], more: false }),
        site_community_replies: () => [],
        site_manage_topic: () => {
          done = true;
          return null;
        },
      },
      "topics",
    );
    fireEvent.click(screen.getByRole("button", { name: "Read me" }));
    await settle();
    expect(callsOf(invoke, "site_community_topics")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: button }));
    await settle();
    expect(callsOf(invoke, "site_community_topics")).toHaveLength(2);
    expect(screen.getByText(text)).toBeTruthy();
    const listed = screen.getByRole("button", { name: /^Read me/ }).closest("li")!;
    expect(!!within(listed).queryByText("Pinned")).toBe(after.pinned);
    expect(!!within(listed).queryByText("Closed")).toBe(after.locked);
  });
});
