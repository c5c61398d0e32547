import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ada } from "../test/fakeServices";
import { CommunityTab } from "../shell/CommunityTab";
import type { CommunityCard } from "../site/communityModels";
import { callsOf, mountCommunity } from "../test/communityHarness";

const card = (id: string, extra: Partial<CommunityCard> = {}): CommunityCard => ({ id, slug: `s-${id}`, name: `Club ${id}`, members: 3, visibility: "acik", ...extra });
const official = { id: "o", slug: "quv", name: "QUV", about: "The team", members: 900 };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CommunityDirectory", () => {
  it("pins the official card, pages on with before, and drops the official and repeated ids", async () => {
    const { invoke } = await mountCommunity(<CommunityTab />, {
      site_me: () => ({ user: ada, official }),
      site_communities: (args) => (args.before === null ? { items: [card("a"), card("o")], next: "n1" } : { items: [card("a"), card("b")], next: null }),
    });
    expect(screen.getByText("Pinned community")).toBeTruthy();
    expect(screen.getAllByText("QUV")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Show more" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_communities")).toEqual([
      { q: null, category: null, newest: false, before: null },
      { q: null, category: null, newest: false, before: "n1" },
    ]);
    expect(screen.getAllByText(/^Club /).map((node) => node.textContent)).toEqual(["Club a", "Club b"]);
    expect(screen.queryByRole("button", { name: "Show more" })).toBeNull();
  });

  it("searches after 300 ms, disables the order and hides the official card", async () => {
    const { invoke } = await mountCommunity(<CommunityTab />, {
      site_me: () => ({ user: ada, official }),
      site_communities: () => ({ items: [card("a")], next: null }),
    });
    fireEvent.change(screen.getByRole("combobox", { name: "Order" }), { target: { value: "newest" } });
    await act(() => vi.advanceTimersByTimeAsync(0));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: " rust " } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    expect(callsOf(invoke, "site_communities").map((args) => [args.q, args.newest])).toEqual([
      [null, false],
      [null, true],
      ["rust", false],
    ]);
    expect((screen.getByRole("combobox", { name: "Order" }) as HTMLSelectElement).disabled).toBe(true);
    expect(screen.getByText("Search results are in name order.")).toBeTruthy();
    expect(screen.queryByText("Pinned community")).toBeNull();
  });

  it.each([["notFound"], ["desktopOnly"]])("shows the on-their-way state for %s", async (kind) => {
    await mountCommunity(<CommunityTab />, {
      site_communities: () => {
        throw { kind };
      },
    });
    expect(screen.getByText("Communities are on their way")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Go to discussions" })).toBeTruthy();
  });

  it("opens a card's page and goes back to the list", async () => {
    const { invoke } = await mountCommunity(<CommunityTab />, {
      site_communities: () => ({ items: [card("a")], next: null }),
      site_community: () => ({ ...card("a"), tabs: ["hakkinda"], me: null, can: {} }),
      site_community_badges: () => ({}),
    });
    fireEvent.click(screen.getByRole("button", { name: "Club a" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community")).toEqual([{ id: "s-a" }]);
    fireEvent.click(screen.getByRole("button", { name: "All communities" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole("button", { name: "Club a" })).toBeTruthy();
  });
});

describe("MyCommunities", () => {
  it("counts the invitations, accepts one and reloads the joined list", async () => {
    let joined: CommunityCard[] = [];
    const { invoke } = await mountCommunity(
      <CommunityTab />,
      {
        site_communities_mine: (args) =>
          args.list === "davet" ? { items: [card("i1"), card("i2")], next: "more" } : args.list === "uye" ? { items: joined, next: null } : { items: [], next: null },
        site_community_membership: () => {
          joined = [card("i1")];
          return { state: "uye" };
        },
      },
      { subTab: "mine" },
    );
    expect(screen.getByText("You have not joined a community yet")).toBeTruthy();
    expect(screen.getByRole("tab", { name: /^Invitations\W+2\+$/ })).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: /^Invitations\W+2\+$/ }));
    fireEvent.click(screen.getAllByRole("button", { name: "Accept" })[0]);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_membership")).toEqual([{ id: "i1", action: { action: "join" } }]);
    expect(screen.getByText("You joined Club i1.")).toBeTruthy();
    expect(screen.getByRole("tab", { name: /^Invitations\W+1\+$/ })).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Joined" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole("button", { name: "Club i1" })).toBeTruthy();
  });

  it("asks an unverified account to verify before answering", async () => {
    const { invoke } = await mountCommunity(
      <CommunityTab />,
      { site_communities_mine: (args) => ({ items: args.list === "davet" ? [card("i1")] : [], next: null }) },
      { subTab: "mine", user: { id: "u1", name: "Ada", email: "a@example.com", joined: 1, emailVerified: false, locale: "en" } },
    );
    fireEvent.click(screen.getByRole("tab", { name: /^Invitations\W+1$/ }));
    fireEvent.click(screen.getByRole("button", { name: "Decline" }));
    expect(screen.getByText("Verify your email to answer invitations and requests.")).toBeTruthy();
    expect(callsOf(invoke, "site_community_membership")).toEqual([]);
  });
});

describe("CreateCommunityDialog", () => {
  it("derives the address from the name, creates, flashes and opens the new page", async () => {
    const { invoke } = await mountCommunity(<CommunityTab />, {
      site_communities: () => ({ items: [], next: null }),
      site_community_create: () => ({ id: "c9", slug: "calisma-grubu" }),
      site_community: () => ({ ...card("c9", { slug: "calisma-grubu", name: "Çalışma Grubu!!" }), me: { state: "uye", role: "sahip" }, can: {} }),
      site_community_topics: () => ({ items: [], more: false }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Create community" }));
    fireEvent.change(screen.getByLabelText(/^Name/), { target: { value: "  Çalışma   Grubu!!" } });
    expect((screen.getByLabelText(/^Address/) as HTMLInputElement).value).toBe("calisma-grubu");
    fireEvent.click(screen.getByRole("radio", { name: /^Secret/ }));
    fireEvent.click(screen.getAllByRole("button", { name: "Create community" }).at(-1)!);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_create")).toEqual([
      { community: { name: "Çalışma Grubu!!", slug: "calisma-grubu", about: "", category: null, visibility: "gizli" } },
    ]);
    expect(screen.getByText("Çalışma Grubu!! is ready. You are its founder.")).toBeTruthy();
    expect(screen.getByText("You founded this community")).toBeTruthy();
  });

  it("keeps an edited address and shows the site's refusal on it", async () => {
    await mountCommunity(<CommunityTab />, {
      site_communities: () => ({ items: [], next: null }),
      site_community_create: () => {
        throw { kind: "conflict", code: "alinmis", field: "slug" };
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Create community" }));
    fireEvent.change(screen.getByLabelText(/^Address/), { target: { value: "Mine" } });
    fireEvent.change(screen.getByLabelText(/^Name/), { target: { value: "Rust people" } });
    expect((screen.getByLabelText(/^Address/) as HTMLInputElement).value).toBe("mine");
    fireEvent.click(screen.getAllByRole("button", { name: "Create community" }).at(-1)!);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("This address is taken. Try another one.")).toBeTruthy();
  });
});
