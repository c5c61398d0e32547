import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatShortDate } from "../../i18n/format";
import { ServicesProvider } from "../../services";
import { RootContext, type RootOps } from "../../navigation/rootContext";
import { hostServices } from "../../test/fakeServices";
import { ManagePanel, type ManagePanelCommunity } from "./ManagePanel";

type Handler = (args: Record<string, unknown>) => unknown;

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

function mount(community: ManagePanelCommunity, table: Record<string, Handler>) {
  const { services, invoke } = hostServices(table);
  const reload = vi.fn();
  const flash = vi.fn();
  const close = vi.fn();
  const openLink = vi.fn();
  render(
    <ServicesProvider services={services}>
      <RootContext.Provider value={{ openLink } as unknown as RootOps}>
        <ManagePanel community={community} viewerId="me" reload={reload} flash={flash} close={close} />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  const sent = (name: string) => invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args);
  return { sent, reload, flash, close, openLink };
}

const base = { id: "c1", slug: "ada-club", name: "Ada Club", visibility: "acik", members: 12, me: { state: "uye" } };
const row = (id: string, state: string, role = "uye") => ({ id, name: id.toUpperCase(), role, state, joinedAt: 1_765_000_000_000 });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("ManagePanel", () => {
  it.each([
    [1, "1 member"],
    [12, "12 members"],
  ])("counts %i in the members foot as %s", async (members, text) => {
    mount({ ...base, members, can: { manage: true, post: true, perms: 1 } }, { site_manage_members: () => ({ items: [], next: null }) });
    await settle();
    expect(document.querySelector(".manage-foot")!.textContent).toMatch(new RegExp(`^${text}(?!s)`));
  });

  it("gives a moderator without the members right the requests and invitations but no bans", async () => {
    const { sent, reload } = mount(
      { ...base, can: { manage: true, post: true, perms: 1 } },
      {
        site_manage_members: (args) => ({ items: args.list === "istek" ? [row("p1", "istek")] : [row("m2", "uye", "yonetici"), row("x", "uye")], next: null }),
        site_manage_member: () => ({ state: "uye", role: "uye" }),
      },
    );
    await settle();
    expect(screen.queryByRole("radio", { name: "Settings" })).toBeNull();
    const lists = within(screen.getByRole("radiogroup", { name: "List" }));
    expect(lists.getAllByRole("radio").map((radio) => radio.textContent)).toEqual(["Members", "Requests", "Invitations"]);
    expect(sent("site_manage_members")).toEqual([{ id: "c1", list: "istek", team: false, before: null }]);
    fireEvent.click(screen.getByRole("button", { name: "Accept · P1" }));
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "accept", user: "p1" } }]);
    expect(screen.getByText("P1 joined the community.")).toBeTruthy();
    expect(reload).toHaveBeenCalledOnce();
    fireEvent.click(lists.getByRole("radio", { name: "Members" }));
    await settle();
    expect(screen.getByText("M2").closest("li")!.textContent).toContain("Moderator");
    expect(screen.queryByRole("button", { name: /^Actions for/ })).toBeNull();
  });

  it("shows each member with picture or initials, a profile button and the date, and keeps the row actions in a menu", async () => {
    const joined = 1_765_000_000_000;
    const { openLink } = mount(
      { ...base, can: { owner: true, manage: true, post: true, perms: 127 } },
      {
        site_manage_page: () => ({ transfer: null }),
        site_manage_members: (args) => ({
          items: args.team ? [] : [{ id: "u9", name: "Bo Lind", handle: "bo", role: "uye", state: "uye", joinedAt: joined, staff: true }],
          next: null,
        }),
      },
    );
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Members" }));
    await settle();
    fireEvent.click(within(screen.getByRole("radiogroup", { name: "List" })).getByRole("radio", { name: "Members" }));
    await settle();
    const row = document.querySelector('li[data-member="u9"]') as HTMLElement;
    expect(row.querySelector(".community-picture")!.textContent).toBe("BL");
    expect(within(row).getByText("@bo")).toBeTruthy();
    expect(within(row).getByText("QUV team")).toBeTruthy();
    expect(within(row).getByText(`joined ${formatShortDate(new Date(joined))}`)).toBeTruthy();
    fireEvent.click(within(row).getByRole("button", { name: "Bo Lind, open profile" }));
    expect(openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/bo$/));
    expect(within(row).queryByRole("button", { name: /Make moderator|Ban|Remove/ })).toBeNull();
    fireEvent.click(within(row).getByRole("button", { name: "Actions for Bo Lind" }));
    const menu = screen.getByRole("menu", { name: "Actions for Bo Lind" });
    expect(within(menu).getAllByRole("menuitem").map((item) => [item.textContent, item.getAttribute("data-tone")])).toEqual([
      ["Make moderator", null],
      ["Remove from community", "danger"],
      ["Ban", "danger"],
    ]);
    fireEvent.click(within(menu).getByRole("menuitem", { name: "Ban" }));
    const dialog = document.querySelector("dialog[open]") as HTMLElement;
    expect(within(dialog).getByText("Ban Bo Lind?")).toBeTruthy();
  });

  it("makes a member moderator from the row's menu by keyboard, and the moderator team follows", async () => {
    let promoted = false;
    const bo = { id: "u9", name: "Bo", role: "uye", state: "uye", joinedAt: 1_765_000_000_000 };
    const { sent, reload } = mount(
      { ...base, can: { owner: true, manage: true, post: true, perms: 127 } },
      {
        site_manage_page: () => ({ transfer: null }),
        site_manage_members: (args) => ({
          items: args.team ? (promoted ? [{ ...bo, role: "yonetici", perms: 15 }] : []) : [bo],
          next: null,
        }),
        site_manage_member: () => {
          promoted = true;
          return { state: "uye", role: "yonetici", perms: 15 };
        },
      },
    );
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Members" }));
    await settle();
    fireEvent.click(within(screen.getByRole("radiogroup", { name: "List" })).getByRole("radio", { name: "Members" }));
    await settle();
    const team = screen.getByRole("region", { name: "Moderators" });
    expect(within(team).getByText("No moderators yet.")).toBeTruthy();
    fireEvent.keyDown(screen.getByRole("button", { name: "Actions for Bo" }), { key: "ArrowDown" });
    const first = within(screen.getByRole("menu", { name: "Actions for Bo" })).getByRole("menuitem", { name: "Make moderator" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: "Enter" });
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "role", user: "u9", role: "moderator" } }]);
    expect(screen.getByText("Bo is now a moderator.")).toBeTruthy();
    expect(team.querySelector('li[data-moderator="u9"]')).toBeTruthy();
    expect(within(team).queryByText("No moderators yet.")).toBeNull();
    expect(reload).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Transfer ownership…" })).toBeTruthy();
  });

  it("disables every row action while the community is frozen", async () => {
    mount(
      { ...base, me: { state: "uye" }, can: { owner: true, manage: true, post: false, perms: 127 } },
      {
        site_manage_page: () => ({ transfer: null }),
        site_manage_members: (args) => ({ items: args.team ? [] : args.list === "istek" ? [row("p1", "istek")] : [row("x", "uye")], next: null }),
      },
    );
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Members" }));
    await settle();
    expect((screen.getByRole("button", { name: "Accept · P1" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(screen.getByRole("radiogroup", { name: "List" })).getByRole("radio", { name: "Members" }));
    await settle();
    const actions = screen.getByRole("button", { name: "Actions for X" }) as HTMLButtonElement;
    expect(actions.disabled).toBe(true);
    fireEvent.click(actions);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("reads the open invitations afresh after an invitation from the Members section", async () => {
    let invited = false;
    const { sent } = mount(
      { ...base, can: { manage: true, post: true, perms: 1 } },
      {
        site_manage_members: (args) => ({ items: args.list === "davet" && invited ? [row("ada_l", "davet")] : [], next: null }),
        site_manage_member: () => {
          invited = true;
          return { state: "davet" };
        },
      },
    );
    await settle();
    fireEvent.click(within(screen.getByRole("radiogroup", { name: "List" })).getByRole("radio", { name: "Invitations" }));
    await settle();
    expect(screen.getByText("No invitations are open.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Username to invite"), { target: { value: "@Ada_L" } });
    fireEvent.click(screen.getByRole("button", { name: "Invite" }));
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "invite", user: "ada_l" } }]);
    expect(screen.getByText("Invitation sent to @ada_l.")).toBeTruthy();
    expect(sent("site_manage_members").filter((args) => (args as { list: string }).list === "davet")).toHaveLength(2);
    expect(screen.getByText("ADA_L")).toBeTruthy();
  });

  it("deletes the community only after its name is typed, then closes the page", async () => {
    const { sent, flash, close } = mount(
      { ...base, can: { owner: true, manage: true, post: true, perms: 127 } },
      { site_manage_delete: () => null, site_manage_members: () => ({ items: [], next: null }) },
    );
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Delete community…" }));
    const dialog = screen.getByRole("dialog", { hidden: true });
    expect(within(dialog).getByText("12 memberships, every invitation and request end.")).toBeTruthy();
    const confirm = within(dialog).getByRole("button", { name: "Delete for good", hidden: true }) as HTMLButtonElement;
    expect(confirm.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/To confirm/), { target: { value: "Ada Club" } });
    fireEvent.click(confirm);
    await settle();
    expect(sent("site_manage_delete")).toEqual([{ id: "c1" }]);
    expect(flash).toHaveBeenCalledWith("Ada Club was deleted.");
    expect(close).toHaveBeenCalledOnce();
  });

  it("shows masked insights as fewer than 5 and a tile without change", async () => {
    const counters = { views: null, visitors: null, joins: 3, leaves: 1, requests: 0, topics: 2, replies: 0, votes: 0, messages: 0 };
    mount(
      { ...base, can: { manage: true, post: true, perms: 32 } },
      {
        site_manage_insights: () => ({
          days: [{ day: "2026-12-01", ...counters }],
          totals: counters,
          previous: { ...counters, joins: 3 },
          sources: {},
          tabs: { sohbet: null },
          clicks: {},
          heat: [],
          members: 12,
          since: 40,
        }),
      },
    );
    await settle();
    const views = document.querySelector('[data-tile="views"]')!;
    expect(views.textContent).toContain("Fewer than 5");
    expect(document.querySelector('[data-tile="joins"]')!.textContent).toContain("No change vs the previous 30 days");
    expect(screen.getByText("<5")).toBeTruthy();
  });

  it("tells a moderator with topic and chat rights only where their tools are", () => {
    mount({ ...base, can: { manage: true, post: true, perms: 12 } }, {});
    expect(screen.getByText("Your permissions here cover topics and chat. Use the actions on topics and messages directly.")).toBeTruthy();
  });

  it("offers the moderator named in an open transfer the community, and reads the page again after accepting", async () => {
    let pages = 0;
    const { sent, flash } = mount(
      { ...base, owner: { id: "u1", name: "Ada" }, me: { state: "uye", role: "yonetici" }, can: { manage: true, post: true, perms: 15 } },
      {
        site_manage_page: () => ({ transfer: pages++ === 0 ? { to: "me", until: Date.now() + 86_400_000 } : null }),
        site_manage_members: () => ({ items: [], next: null }),
        site_manage_member: () => ({ state: "uye", role: "sahip" }),
      },
    );
    await settle();
    expect(screen.getByText("Ada wants to hand this community to you.", { exact: false })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Accept…" }));
    const dialog = document.querySelector("dialog[open]") as HTMLElement;
    fireEvent.click(within(dialog).getByRole("button", { name: "Become the owner", hidden: true }));
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "transferAccept" } }]);
    expect(flash).toHaveBeenCalledWith("Ada Club is yours now.");
    expect(sent("site_manage_page")).toHaveLength(2);
    expect(screen.queryByText("Ada wants to hand this community to you.", { exact: false })).toBeNull();
  });

  it("lets the owner offer the community to a picked moderator once the name is typed", async () => {
    const { sent } = mount(
      { ...base, can: { owner: true, manage: true, post: true, perms: 127 } },
      {
        site_manage_page: () => ({ transfer: null }),
        site_manage_members: (args) => ({ items: args.team ? [row("m1", "uye", "yonetici")] : [], next: null }),
        site_manage_member: () => ({}),
      },
    );
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Members" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Transfer ownership…" }));
    const dialog = document.querySelector("dialog[open]") as HTMLElement;
    const pickFirst = within(dialog).getByRole("button", { name: "Pick a moderator", hidden: true }) as HTMLButtonElement;
    fireEvent.change(within(dialog).getByLabelText(/To confirm/), { target: { value: "Ada Club" } });
    expect(pickFirst.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("radio", { name: `M1 joined ${formatShortDate(new Date(1_765_000_000_000))}`, hidden: true }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Offer to M1", hidden: true }));
    await settle();
    expect(sent("site_manage_member")).toEqual([{ id: "c1", action: { action: "transfer", user: "m1" } }]);
    expect(screen.getByText("Offer sent. Ownership moves when M1 accepts.")).toBeTruthy();
  });
});
