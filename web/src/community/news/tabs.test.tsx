import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../../services";
import { RootContext, type RootOps } from "../../navigation/rootContext";
import { ada, hostServices } from "../../test/fakeServices";
import type { CommunityShare } from "../CommunityView";
import type { Community } from "../../site/communityModels";
import type { PageSlotProps } from "../pageSlots";
import { NewsFeed } from "./NewsFeed";
import { OfficialPicks } from "./OfficialPicks";
import { PublisherDirectory } from "./PublisherDirectory";
import { UpdatesTab } from "./UpdatesTab";

type Handler = (args: Record<string, unknown>) => unknown;

const HOUR = 3_600_000;
const settle = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

function mount(Tab: (props: PageSlotProps) => React.ReactNode, table: Record<string, Handler>, signedIn = true, community: Partial<Community> = {}) {
  const { services, invoke } = hostServices({
    site_session: () => ({ signedIn, user: signedIn ? ada : null }),
    site_me: () => ({ user: signedIn ? ada : null }),
    site_people_blocks: () => ({ items: [{ id: "troll", name: "Troll", kind: "engel" }], next: null }),
    ...table,
  });
  const share = { flash: vi.fn(), signIn: vi.fn() } as unknown as CommunityShare;
  const root = { openTool: vi.fn(async () => {}), openLink: vi.fn(), openItem: vi.fn(), navigate: vi.fn(), overview: null } as unknown as RootOps;
  const props = { community: { id: "q", slug: "quv", name: "QUV", ...community }, standing: "member", share, reload: vi.fn(), note: vi.fn(), showTab: vi.fn() } as unknown as PageSlotProps;
  render(
    <ServicesProvider services={services}>
      <RootContext.Provider value={root}>
        <Tab {...props} />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  const sent = (name: string) => invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args);
  return { sent, share, services, root };
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

describe("NewsFeed", () => {
  const base = 500 * HOUR;
  const announcement = (id: string, at: number, author = "staff") => ({ id, kind: "duyuru", at, body: `Post ${id}`, author: { id: author, name: author } });

  it("puts the divider after what is new since the last visit, stores the newest time, and shows new items on a check", async () => {
    localStorage.setItem("quv.news.seen", String(base + 10));
    let page = [announcement("a3", base + 30), announcement("a2", base + 20), announcement("a1", base + 5)];
    const { sent } = mount(NewsFeed, { site_official_news: () => ({ items: page, next: "2" }) });
    await settle();
    const articles = () => [...document.querySelectorAll(".news-group, .news-divider")].map((node) => (node.classList.contains("news-divider") ? "|" : node.textContent?.match(/Post a\d/)?.[0]));
    expect(articles()).toEqual(["Post a3", "Post a2", "|", "Post a1"]);
    expect(localStorage.getItem("quv.news.seen")).toBe(String(base + 30));

    page = [announcement("a5", base + 50, "troll"), announcement("a4", base + 40), ...page];
    await settle(60_000);
    expect(sent("site_official_news").length).toBeGreaterThanOrEqual(2);
    fireEvent.click(screen.getByRole("button", { name: "1 new · Show" }));
    expect(articles()[0]).toBe("Post a4");
    expect(screen.queryByText("Post a5")).toBeNull();
    expect(localStorage.getItem("quv.news.seen")).toBe(String(base + 50));
  });

  it("shows ten skills of an hour as one group with three cards", async () => {
    const skills = Array.from({ length: 10 }, (_, i) => ({ id: `s${i}`, kind: "skill", at: base + HOUR - 1 - i, title: `Skill ${i}`, slug: `skill-${i}` }));
    mount(NewsFeed, { site_official_news: () => ({ items: skills, next: null }) });
    await settle();
    expect(screen.getByText("10 new skills")).toBeTruthy();
    expect(document.querySelectorAll(".news-group li")).toHaveLength(3);
    fireEvent.click(screen.getByRole("button", { name: "7 more skills" }));
    expect(document.querySelectorAll(".news-group li")).toHaveLength(10);
  });

  it("stops offering older news after page 5", async () => {
    let next = 1;
    mount(NewsFeed, { site_official_news: (args) => ({ items: [announcement(`p${args.page}`, base - Number(args.page))], next: String(++next) }) });
    await settle();
    for (let page = 2; page <= 5; page++) {
      fireEvent.click(screen.getByRole("button", { name: "Older" }));
      await settle();
    }
    expect(screen.queryByRole("button", { name: "Older" })).toBeNull();
    expect(screen.getByText("Post p5")).toBeTruthy();
  });
});

describe("a news group by kind", () => {
  const at = 400 * HOUR;
  const feed = (items: object[]) => ({ site_official_news: () => ({ items, next: null }) });
  const group = (kind: string) => document.querySelector<HTMLElement>(`.news-group[data-kind="${kind}"]`)!;

  it("shows each kind's facts and the button that opens it", async () => {
    const { root } = mount(
      NewsFeed,
      feed([
        { id: "a1", kind: "duyuru", at: at - 1, body: "Hello all", replies: 2, author: { id: "ece", name: "Ece", handle: "ece" } },
        { id: "bun_1", kind: "paket", at: at - 2, title: "Starter pack", price: 40, tier: "quv", author: { name: "QUV" } },
        { id: "r1", kind: "repo", at: at - 3, repo: "acme/tidy", stars: 12, slug: "tidy", author: { id: "m", name: "Maker" } },
        { id: "g1", kind: "guncelleme", at: at - 4, title: "Tidy", version: "v2.1", note: "Faster.", bench: { state: "olcum", before: 60, after: 72 }, slug: "tidy", author: { name: "Maker", verified: true } },
        { id: "c1", kind: "topluluk", at: at - 5, name: "Rustaceans", slug: "rust", members: 3, visibility: "onayli", author: { name: "Ann" } },
      ]),
    );
    await settle();
    for (const kind of ["duyuru", "paket", "repo", "guncelleme", "topluluk"]) expect(group(kind).querySelector(`header [data-kind-icon="${kind}"]`)).not.toBeNull();
    const post = within(group("duyuru"));
    expect(post.getByRole("button", { name: "Ece, open profile" })).toBeTruthy();
    expect(post.getByText("QUV team")).toBeTruthy();
    fireEvent.click(post.getByRole("button", { name: "2 comments" }));
    expect(root.openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/ece#post-a1$/));

    expect(within(group("paket")).getByText("40 credits")).toBeTruthy();
    expect(within(group("paket")).getByText("By QUV")).toBeTruthy();
    expect(within(group("paket")).getByRole("button", { name: "Open bundle" })).toBeTruthy();

    const repo = within(group("repo"));
    expect(repo.queryByRole("button", { name: /open profile/ })).toBeNull();
    expect(repo.getByText("Added by Maker")).toBeTruthy();
    expect(repo.getByText("12 stars")).toBeTruthy();
    expect(repo.getByText("GitHub")).toBeTruthy();

    const update = within(group("guncelleme"));
    expect(update.getByText("verified")).toBeTruthy();
    expect(update.getByText("v2.1")).toBeTruthy();
    expect(update.getByText("60 → 72")).toBeTruthy();
    expect(update.getByText("Measured")).toBeTruthy();

    const community = within(group("topluluk"));
    expect(community.getByText("3 members")).toBeTruthy();
    expect(community.getByText("Join on approval")).toBeTruthy();
    fireEvent.click(community.getByRole("button", { name: "Open community" }));
    expect(root.openLink).toHaveBeenLastCalledWith(expect.stringMatching(/\/c\/rust$/));
  });

  it("flashes a bundle that cannot open as a failure", async () => {
    const { share } = mount(NewsFeed, {
      ...feed([{ id: "bun_1", kind: "paket", at: at - 2, title: "Starter pack", tier: "quv" }]),
      site_bundle: () => Promise.reject({ kind: "server" }),
    });
    await settle();
    fireEvent.click(within(group("paket")).getByRole("button", { name: "Open bundle" }));
    await settle();
    expect(share.flash).toHaveBeenCalledWith(expect.stringMatching(/^The bundle could not open\. /), true);
  });

  it("offers the post itself when nobody replied yet, and a bundle by a publisher", async () => {
    mount(
      NewsFeed,
      feed([
        { id: "a1", kind: "duyuru", at: at - 1, body: "Hi", replies: 0, author: { id: "ece", name: "Ece" } },
        { id: "b2", kind: "paket", at: at - 2, title: "Pack", tier: "yayinci" },
        { id: "s1", kind: "surum", at: at - 3, version: "3.0", product: { id: "p1", title: "Pro tool", price: 20 }, bench: { state: "sirada" } },
      ]),
    );
    await settle();
    expect(within(group("duyuru")).getByRole("button", { name: "Open the post" })).toBeTruthy();
    expect(within(group("paket")).getByText("By a publisher")).toBeTruthy();
    const version = within(group("surum"));
    expect(version.getByText("Being measured")).toBeTruthy();
    expect(version.getByText("20 credits")).toBeTruthy();
    expect(version.getByText("v3.0")).toBeTruthy();
  });
});

describe("OfficialPicks", () => {
  it("shows a pick's facts and its team note, and holds back a pick the catalog lacks", async () => {
    mount(OfficialPicks, {
      query_catalog: () => ({ items: [], total: 0 }),
      site_official_picks: () => [
        { skill: "k:tidy", kind: "skill", note: "Her gün", noteEn: "Every day", by: "Ece", card: { slug: "tidy", title: "Tidy", repo: "acme/tidy", stars: 12, price: 0, owner: "Acme" } },
        { skill: "p:ghost", kind: "mcp" },
      ],
    });
    await settle();
    const tidy = within(document.querySelector<HTMLElement>('[data-pick="k:tidy"]')!);
    expect(tidy.getByText("acme/tidy · 12 GitHub stars · by Acme")).toBeTruthy();
    expect(tidy.getByText("Skill")).toBeTruthy();
    expect(tidy.getByText("Every day").closest("figure")?.textContent).toContain("Ece QUV team");
    expect(tidy.getByRole("button", { name: "View and install" }).hasAttribute("disabled")).toBe(false);
    const ghost = within(document.querySelector<HTMLElement>('[data-pick="p:ghost"]')!);
    expect(ghost.getByText("Not in the app catalog yet")).toBeTruthy();
    expect(ghost.getByText("MCP server")).toBeTruthy();
    expect(ghost.getByRole("button", { name: "View and install" }).hasAttribute("disabled")).toBe(true);
  });
});

describe("UpdatesTab", () => {
  it("explains the measure badge and reads the score change out", async () => {
    mount(UpdatesTab, {
      site_community_updates: () => [{ skill: "k:tidy", title: "Tidy", version: "2.0", at: 1_700_000_000, measure: "measured", before: 60, after: 58.5 }],
    });
    expect(document.querySelectorAll('[aria-busy="true"] .ui-skeleton')).toHaveLength(2);
    await settle();
    expect(screen.getByText("Measured").getAttribute("title")).toBe("QUV measured this version on real agent tasks.");
    expect(screen.getByLabelText("Score 60 to 58.5").textContent).toBe("60 → 58.5 (\u22121.5)");
  });
});

describe("the news side panel", () => {
  const post = (id: string, author: { id?: string; name: string; handle?: string }, kind = "duyuru") => ({ id, kind, at: 500 * HOUR - Number(id.slice(1)), body: `Post ${id}`, author });

  it("offers help and lists the staff owner, then the authors of the listed announcements, each once", async () => {
    const { root } = mount(
      NewsFeed,
      {
        site_official_news: () => ({
          items: [
            post("a1", { id: "deniz", name: "Deniz", handle: "deniz" }),
            post("a2", { id: "owner", name: "Ece" }),
            post("a3", { id: "deniz", name: "Deniz", handle: "deniz" }),
            post("a4", { id: "troll", name: "Troll" }),
            post("a5", { name: "No id" }),
            post("a6", { id: "maker", name: "Maker" }, "repo"),
          ],
          next: null,
        }),
      },
      true,
      { owner: { id: "owner", name: "Ece", handle: "ece", staff: true } },
    );
    await settle();
    const panel = screen.getByRole("complementary", { name: "Help and team" });
    expect(within(panel).getByRole("heading", { name: "Need a hand?" })).toBeTruthy();
    expect(within(panel).getByText("Write to Support; the answer comes as a notification. Only you and the team see your requests.")).toBeTruthy();
    fireEvent.click(within(panel).getByRole("button", { name: "Open Help & support" }));
    expect(root.navigate).toHaveBeenCalledWith("support");
    const team = within(panel).getByRole("heading", { name: "Team" }).parentElement!;
    expect(within(team).getAllByRole("listitem").map((row) => row.textContent)).toEqual(["EceQUV team", "DenizQUV team"]);
    fireEvent.click(within(team).getByRole("button", { name: "Deniz, open profile" }));
    expect(root.openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/deniz$/));
  });

  it("keeps help beside a feed that failed and shows no team without one", async () => {
    mount(NewsFeed, { site_official_news: () => Promise.reject({ kind: "notFound" }) }, true, { owner: { id: "o", name: "Someone", staff: false } });
    await settle();
    expect(screen.getByText("News is not available yet")).toBeTruthy();
    const panel = screen.getByRole("complementary", { name: "Help and team" });
    expect(within(panel).getByRole("button", { name: "Open Help & support" })).toBeTruthy();
    expect(within(panel).queryByRole("heading", { name: "Team" })).toBeNull();
  });
});

describe("PublisherDirectory", () => {
  it("shows a row's person, staff mark and community, and asks follow states once the viewer signs in", async () => {
    let user: typeof ada | null = null;
    const { sent, root, services } = mount(
      PublisherDirectory,
      {
        site_session: () => ({ signedIn: !!user, user }),
        site_me: () => ({ user }),
        site_official_publishers: () => ({ items: [{ id: "p1", name: "Tidy Labs", handle: "tidy", staff: true, tier: 2, followers: 4, community: "tidy-club" }], counts: { all: 1 }, next: null }),
        site_follows: () => ({ following: ["p1"], me: "u1" }),
      },
      false,
    );
    await settle();
    const row = within(document.querySelector<HTMLElement>('[data-publisher="p1"]')!);
    expect(row.getByText("QUV team")).toBeTruthy();
    expect(row.getByText("Approved")).toBeTruthy();
    fireEvent.click(row.getByRole("button", { name: "Tidy Labs, open profile" }));
    expect(root.openLink).toHaveBeenLastCalledWith(expect.stringMatching(/\/u\/tidy$/));
    fireEvent.click(row.getByRole("button", { name: "Their community" }));
    expect(root.openLink).toHaveBeenLastCalledWith(expect.stringMatching(/\/c\/tidy-club$/));
    expect(sent("site_follows")).toEqual([]);

    user = ada;
    await act(() => services.session!.refresh());
    await settle();
    expect(sent("site_follows")).toEqual([{ users: ["p1"] }]);
    expect(sent("site_official_publishers")).toHaveLength(1);
    expect(row.getByRole("button", { name: "Following" })).toBeTruthy();
  });


  it("flips a follow at once and takes it back on a rate limit", async () => {
    let release!: () => void;
    const { sent } = mount(PublisherDirectory, {
      site_official_publishers: () => ({ items: [{ id: "p1", name: "Tidy Labs", tier: 3, followers: 4 }], counts: { all: 1, partner: 1, approved: 0 }, next: null }),
      site_follows: () => ({ following: [], me: "u1" }),
      site_follow: () =>
        new Promise((_, reject) => {
          release = () => reject({ kind: "rateLimited", retryAfter: 60 });
        }),
    });
    await settle();
    const button = screen.getByRole("button", { name: "Follow" });
    fireEvent.click(button);
    await settle();
    expect(screen.getByRole("button", { name: "Following" })).toBeTruthy();
    expect(sent("site_follow")).toEqual([{ user: "p1", on: true }]);
    release();
    await settle();
    expect(screen.getByRole("button", { name: "Follow" })).toBeTruthy();
    expect(screen.getByText("Too many tries for now. Try again in a minute.")).toBeTruthy();
    expect(screen.getByText("Partner")).toBeTruthy();
  });
});
