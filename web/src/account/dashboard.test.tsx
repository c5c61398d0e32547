import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import type { Installed } from "../bridge/types";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { AccountDashboard } from "./AccountDashboard";
import { commentTitle, favoriteRows, initials, sharedRows, shortName, siteTime } from "./dashboard";
import { DASHBOARD_MERGED_KEY } from "./shelfSync";
import { badges, comments, commentsBefore, products, topics, topicsBefore } from "../test/host-answers/dashboard";
import { shelfEntry } from "../test/host-answers/profile";

afterEach(() => {
  window.localStorage.clear();
  window.sessionStorage.clear();
});

describe("dashboard rules", () => {
  test.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_000, 1_700_000_000_000],
    ["2023-11-14T22:13:20Z", 1_700_000_000_000],
    ["", null],
    [null, null],
    ["soon", null],
  ])("time %j reads as %j", (value, ms) => {
    expect(siteTime(value)).toBe(ms);
  });

  test.each([
    ["Ada Lovelace", "", "AL"],
    ["", "grace.hopper@x.org", "GH"],
    ["", "ada@x.org", "AD"],
    ["ıraz öz", "", "IÖ"],
  ])("initials of %j / %j", (name, email, expected) => {
    expect(initials(name, email, (text) => text.toLocaleUpperCase("tr").replace("İ", "I"))).toBe(expected);
  });

  test("a long comment is cut at a late space, its trailing marks dropped, with an ellipsis", () => {
    expect(commentTitle(`${"word ".repeat(23)}end, more text here`)).toBe(`${"word ".repeat(23)}end…`);
    expect(commentTitle("  short\n text ")).toBe("short text");
    expect(commentTitle("x".repeat(130))).toBe(`${"x".repeat(120)}…`);
  });

  test.each([
    ["quv-live:deck", "deck"],
    ["gh:owner/repo/skills/pdf/SKILL.md", "pdf"],
    ["plain", "plain"],
  ])("short name of %s", (id, name) => {
    expect(shortName(id)).toBe(name);
  });

  test("favourites: local ones last added first, then shelf-only items newest first; seconds and milliseconds sort together", () => {
    const rows = favoriteRows(
      ["a:one", "quv-live:x"],
      [
        shelfEntry("x", { title: "X on shelf", repo: "ana/x" }),
        shelfEntry("old", { title: "Old", at: 1_600_000_000 }),
        shelfEntry("new", { title: "New", localId: "quv-live:new", at: 1_700_000_000_000 }),
        shelfEntry("mid", { title: "Mid", at: 1_640_995_200 }),
      ],
      [{ id: "r1", itemId: "a:one", agentId: "claude" } as Installed],
      (id) => (id === "a:one" ? { name: "One", author: "me", kind: "skill" } : undefined),
      new Set(),
    );
    expect(rows.map((row) => [row.key, row.name, row.origin, row.installed])).toEqual([
      ["quv-live:x", "X on shelf", "both", false],
      ["a:one", "One", "app", true],
      ["quv-live:new", "New", "site", false],
      ["site:mid", "Mid", "site", false],
      ["site:old", "Old", "site", false],
    ]);
    expect(rows[0].publisher).toBe("ana");
    expect(rows.find((row) => row.key === "site:old")?.installable).toBe(false);
  });

  test("shared rows: rejected, review, unknown, live; basvuru is in review", () => {
    const rows = sharedRows({
      products: [
        { id: "p1", title: "Live", status: "yayinda", updatedAt: 5 },
        { id: "p2", title: "Asked", status: "basvuru", updatedAt: 1 },
        { id: "p3", title: "Odd", status: "paused", updatedAt: 9 },
        { id: "p4", title: "No", status: "red", note: "  Too short. ", updatedAt: 2 },
      ],
      submissions: [{ repo: "me/tool", status: "inceleme", at: 3 }],
    });
    expect(rows.map((row) => [row.key, row.status])).toEqual([
      ["paid:p4", "rejected"],
      ["free:me/tool", "review"],
      ["paid:p2", "review"],
      ["paid:p3", "unknown"],
      ["paid:p1", "live"],
    ]);
    expect(rows[0].reason).toBe("Too short.");
  });
});

function rootOps(overrides: Partial<RootOps>): RootOps {
  return {
    overview: overviewFixture(),
    navigate: vi.fn(),
    openTool: vi.fn(async () => undefined),
    toggleFavorite: vi.fn(async () => undefined),
    requireAccount: vi.fn(async () => true),
    ...overrides,
  } as unknown as RootOps;
}

async function show(table: Record<string, (args: Record<string, unknown>) => unknown>, ops: Partial<RootOps> = {}) {
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    site_shelf: () => [],
    site_my_topics: () => topicsBefore,
    site_my_comments: () => commentsBefore,
    site_my_products: () => products,
    site_badges: () => badges,
    get_item: () => null,
    ...table,
  });
  const root = rootOps(ops);
  const page = (shown: boolean) => (
    <ServicesProvider services={fake.services}>
      <RootContext.Provider value={root}>
        <AccountDashboard signIn={vi.fn()} shown={shown} />
      </RootContext.Provider>
    </ServicesProvider>
  );
  const { rerender } = render(page(true));
  await act(async () => {
    await fake.services.session!.refresh();
  });
  return { ...fake, root, show: (shown: boolean) => rerender(page(shown)) };
}

describe("the dashboard", () => {
  test("reads the account's posts again each time it is opened", async () => {
    let posted = false;
    const { show: showDashboard } = await show({ site_my_topics: () => (posted ? topics : topicsBefore), site_my_comments: () => (posted ? comments : commentsBefore) });
    fireEvent.click(screen.getByRole("tab", { name: /Topics I opened/ }));
    expect(await screen.findByText("You have not opened a topic yet")).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: /Topics I opened/ })).toHaveTextContent("0");
    // Another view shows while the account posts two topics and three replies.
    showDashboard(false);
    posted = true;
    showDashboard(true);
    await waitFor(() => expect(screen.getByRole("tab", { name: /Topics I opened/ })).toHaveTextContent("2"));
    expect(screen.getByRole("tab", { name: /My comments/ })).toHaveTextContent("3");
    expect(screen.getAllByRole("button", { name: /Claude Code|pin a skill/ }).map((button) => button.textContent)).toEqual([
      "My review setup for Claude Code",
      "How do I pin a skill to a commit?",
    ]);
  });

  test("merges local favourites into the shelf once and records the address", async () => {
    const { invoke } = await show({ site_shelf_add: () => ({}) }, { overview: overviewFixture({ favorites: ["quv-live:deck"] }) });
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf_add", { skill: "deck" }));
    await waitFor(() => expect(JSON.parse(window.localStorage.getItem(DASHBOARD_MERGED_KEY) ?? "[]")).toEqual([ada.email]));
  });

  test("while the favourites are still another account's, the dashboard merges nothing", async () => {
    const { invoke } = await show({ site_shelf_add: () => ({}) }, { overview: overviewFixture({ favorites: ["quv-live:deck"] }), favoritesPending: true });
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf", {}));
    await act(async () => {});
    expect(invoke).not.toHaveBeenCalledWith("site_shelf_add", expect.anything());
    expect(window.localStorage.getItem(DASHBOARD_MERGED_KEY)).toBeNull();
  });

  test("the chosen section is remembered and a failed list without data shows the full block", async () => {
    await show({
      site_my_topics: () => {
        throw { kind: "offline" };
      },
    });
    fireEvent.click(screen.getByRole("tab", { name: /Topics I opened/ }));
    expect(await screen.findByText("quvskills.com is out of reach")).toBeInTheDocument();
    expect(window.sessionStorage.getItem("quv.account.section")).toBe("topics");
  });

  test("removing a shelf-only favourite takes it off the shelf", async () => {
    const { invoke } = await show({ site_shelf: () => [shelfEntry("far", { title: "Far away" })], site_shelf_remove: () => null });
    fireEvent.click(await screen.findByRole("button", { name: "Remove Far away from favourites" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_shelf_remove", { skill: "far" }));
    expect(screen.queryByText("Far away")).toBeNull();
  });
});

describe("an expanded topic", () => {
  test("shows its body and the user's own comments on it, and only those", async () => {
    await show({ site_my_topics: () => topics, site_my_comments: () => comments });
    fireEvent.click(screen.getByRole("tab", { name: /Topics I opened/ }));
    fireEvent.click(await screen.findByRole("button", { name: "How do I pin a skill to a commit?" }));
    expect(screen.getByText("Asked from the desktop application.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Your replies here" })).toBeInTheDocument();
    expect(screen.getByText("Found it: the pin is in the item's page.")).toBeInTheDocument();
    expect(screen.getByText("Thanks, that worked for me too.")).toBeInTheDocument();
    expect(screen.queryByText("Screenshots are in the thread.")).toBeNull();
  });
});

describe("the header's community badges", () => {
  test("groups the own badges by kind, counts communities beyond one and gives the rule with the communities as tooltip", async () => {
    const { invoke } = await show({
      // The first-members badge the host answers, and the same account's badges in another community.
      site_badges: () => [
        ...badges,
        { ...badges[0], community: { name: "Rust Circle", slug: "rust" } },
        { ...badges[0], key: "sadik" },
        { ...badges[0], key: "nonsense" },
      ],
    });
    const list = await screen.findByRole("list", { name: "Community badges" });
    expect(invoke).toHaveBeenCalledWith("site_badges", { user: null });
    const items = [...list.querySelectorAll("li")];
    expect(items.map((item) => item.textContent)).toEqual(["First 10 ×2", "Loyal member"]);
    expect(items[0].getAttribute("title")).toBe("One of the first ten members. In Claude Code users and Rust Circle.");
  });

  test("a failed badge read shows no list", async () => {
    const { invoke } = await show({
      site_badges: () => {
        throw { kind: "offline" };
      },
    });
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_badges", { user: null }));
    await act(async () => undefined);
    expect(screen.queryByRole("list", { name: "Community badges" })).toBeNull();
  });
});

describe("favourite rows", () => {
  test("show the usage numbers and an install button by state that opens the item like the title", async () => {
    const { root } = await show(
      {
        site_shelf: () => [shelfEntry("deck", { title: "Deck", stats: { downloads: 12 } }), shelfEntry("far", { title: "Far away" })],
      },
      {
        overview: overviewFixture({
          favorites: ["quv-live:deck", "gh:ana/tool"],
          installed: [{ id: "r1", itemId: "gh:ana/tool", agentId: "claude", name: "Tool", type: "skill" } as Installed],
        }),
      },
    );
    const install = await screen.findByRole("button", { name: "Install Deck" });
    expect(screen.getByRole("button", { name: "Installed Tool. Manage" })).toBeInTheDocument();
    expect(within(screen.getByRole("list", { name: "Usage statistics" })).getByText("12")).toBeInTheDocument();
    // A shelf-only item the desktop does not know cannot be opened, so it has no install button.
    expect(screen.getByText("Far away")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^(Install|Inspect) Far away/ })).toBeNull();
    fireEvent.click(install);
    expect(root.openTool).toHaveBeenCalledWith("quv-live:deck");
  });
});
