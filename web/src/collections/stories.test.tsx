import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CatalogItem } from "../bridge/types";
import { ServicesProvider } from "../services";
import { CatalogContext, RootContext, type RootOps } from "../navigation/rootContext";
import type { CatalogState } from "../navigation/useCatalogQuery";
import { hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { compose, dayNumber, stabilise, storyCountLine, type ComposeInput } from "./stories";
import { EVERGREEN_STORIES } from "./storyData";
import { landingFields, TodayLanding } from "./TodayLanding";
import { LANDING_SPACE, spaceBelowTop } from "./landingSpace";

const star = (id: string, stars: number, repo = `owner/${id}`) => makeItem({ id, stars, repo, author: repo.split("/")[0] });
const input = (overrides: Partial<ComposeInput>): ComposeInput => ({ featured: [], pageItems: [], evergreen: new Map(), leaders: [], settled: true, day: 0, ...overrides });
const evergreenOf = (storyId: string, count: number) => {
  const story = EVERGREEN_STORIES.find((entry) => entry.id === storyId)!;
  return new Map(story.ids.slice(0, count).map((id) => [id, makeItem({ id, repo: "one/repo" })]));
};
const allEvergreen = () => new Map(EVERGREEN_STORIES.flatMap((story) => story.ids).map((id) => [id, makeItem({ id })]));

describe("story composition", () => {
  it("starts consecutive days at consecutive positions of the id order", () => {
    const featured = [star("a", 1), star("b", 2)];
    const ids = (day: number) => compose(input({ featured, evergreen: allEvergreen(), day }))!.stories.map((story) => story.id);
    const sorted = ["anthropic-starter-shelf", "auto-staff-picks", "design-studio", "docs-your-team-reads", "mcp-servers-worth-wiring", "reverse-engineering-bench", "security-review-five-steps"];
    expect(ids(14)).toEqual([...sorted.slice(0, 6)]);
    expect(ids(15)).toEqual(sorted.slice(1, 7));
    expect(ids(16)[0]).toBe(sorted[2]);
  });

  it.each([
    [3, true],
    [4, false],
  ])("with %d trending items the star-leaders story shows: %s", (count, shown) => {
    const leaders = Array.from({ length: count }, (_, index) => star(`l${index}`, 100 - index));
    const result = compose(input({ leaders }))!;
    expect(result.trending).toHaveLength(count);
    expect(result.stories.some((story) => story.id === "auto-star-leaders")).toBe(shown);
  });

  it.each([
    ["mcp-servers-worth-wiring", 2, false],
    ["mcp-servers-worth-wiring", 3, true],
    ["reverse-engineering-bench", 3, true],
  ])("keeps %s with %d found items: %s", (id, found, kept) => {
    const result = compose(input({ evergreen: evergreenOf(id, found) }));
    expect(result!.stories.some((story) => story.id === id)).toBe(kept);
  });

  it("waits for the loads until it settles, then composes from what it has", () => {
    const pageItems = [star("p1", 0, "x/one"), star("p2", 0, "y/two")];
    expect(compose(input({ pageItems, leaders: undefined, settled: false }))).toBeNull();
    const settled = compose(input({ pageItems, leaders: undefined, evergreen: undefined, settled: true }))!;
    expect(settled.stories.map((story) => story.id)).toEqual(["auto-catalog-shelf"]);
  });

  it("keeps one trending entry per publisher: the last met, where the publisher first appeared", () => {
    const leaders = [star("a", 90, "acme/tools"), star("b", 80, "beta/x"), star("c", 70, "acme/tools")];
    expect(compose(input({ leaders }))!.trending.map((item) => item.id)).toEqual(["c", "b"]);
  });

  it("keeps six stories shown before and a longer trending list, and the same object when nothing changed", () => {
    const full = compose(input({ featured: [star("a", 1), star("b", 2)], evergreen: allEvergreen(), leaders: [star("l1", 9), star("l2", 8)] }))!;
    expect(full.stories).toHaveLength(6);
    const smaller = compose(input({ featured: [star("a", 1), star("b", 2)], evergreen: evergreenOf("design-studio", 5) }))!;
    const kept = stabilise(full, smaller)!;
    expect(kept.stories).toBe(full.stories);
    expect(kept.trending).toBe(full.trending);
    expect(stabilise(full, compose(input({ featured: [star("a", 1), star("b", 2)], evergreen: allEvergreen(), leaders: [star("l1", 9), star("l2", 8)] })))).toBe(full);
  });

  it.each([
    [[makeItem({ id: "m1", type: "mcp", repo: "a/b" }), makeItem({ id: "m2", type: "mcp", repo: "a/b" })], "2 MCP servers · a/b"],
    [[makeItem({ id: "s1", repo: "a/b" })], "1 skill · a/b"],
    [[makeItem({ id: "s1", repo: "a/b" }), makeItem({ id: "m1", type: "mcp", repo: "c/d" })], "2 tools"],
  ])("counts a story's items", (items, line) => {
    expect(storyCountLine(items as CatalogItem[])).toBe(line);
  });

  it("counts days by the local calendar date", () => {
    expect(dayNumber(new Date(1970, 0, 2, 23, 59))).toBe(1);
  });

  it.each([
    [[["kod", 3], ["veri", 2], ["diger", 9], ["bos", 0]], false, ["kod", "ajan", "icerik", "veri", "devops", "guvenlik"]],
    [[["kod", 3], ["veri", 2], ["web", 1], ["ajan", 4]], true, ["kod", "veri", "web"]],
  ] as const)("offers fields", (categories, chart, fields) => {
    expect(landingFields(categories.map(([a, b]) => [a, b]), chart)).toEqual(fields);
  });
});

function landing(table: Record<string, (args: Record<string, unknown>) => unknown>, featured: CatalogItem[], pageItems: CatalogItem[] = [], pageSettled = true) {
  const { services, invoke } = hostServices(table);
  const catalog = { change: vi.fn(), setSearchText: vi.fn() } as unknown as CatalogState;
  const root = {
    overview: overviewFixture({ featured }),
    queue: { jobs: [], shared: [], addToCart: vi.fn() },
    openItem: vi.fn(),
    installItem: vi.fn(),
    openQueue: vi.fn(),
    selectSubTab: vi.fn(),
  } as unknown as RootOps;
  const shown = (settled: boolean) => (
    <ServicesProvider services={services}>
      <RootContext.Provider value={root}>
        <CatalogContext.Provider value={catalog}>
          <TodayLanding pageItems={pageItems} allCount="2" pageSettled={settled} />
        </CatalogContext.Provider>
      </RootContext.Provider>
    </ServicesProvider>
  );
  const { rerender } = render(shown(pageSettled));
  return Object.assign(root, { invoke, settle: () => rerender(shown(true)) });
}

describe("TodayLanding", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("settles after 4 s when neither load answers, with a single-installable hero offering to open it", async () => {
    const never = () => new Promise(() => undefined);
    const featured = [makeItem({ id: "f1", name: "First", repo: "a/one" }), makeItem({ id: "f2", name: "Second", repo: "b/two", install: null })];
    const root = landing({ get_item: never, query_catalog: never }, featured);
    expect(screen.queryByText("Staff picks this week")).toBeNull();
    await act(async () => vi.advanceTimersByTimeAsync(4000));
    expect(screen.getByText("Staff picks this week")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open First" }));
    expect(root.openItem).toHaveBeenCalledWith(featured[0]);
    expect(screen.queryByText("Most starred right now")).toBeNull();
    expect(screen.getAllByRole("button").filter((button) => button.className === "today-field")).toHaveLength(6);
  });

  it("asks for the stories' items and star chart only once Browse's first page is in", async () => {
    const featured = [makeItem({ id: "f1", repo: "a/one" }), makeItem({ id: "f2", repo: "b/two" })];
    const answers = { get_item: () => undefined, query_catalog: () => ({ items: [], total: 0, page: 0, pageSize: 24 }) };
    const root = landing(answers, featured, [], false);
    await act(async () => vi.advanceTimersByTimeAsync(5000));
    expect(root.invoke).not.toHaveBeenCalled();
    expect(screen.queryByRole("button", { name: "Get all 2" })).toBeNull();
    root.settle();
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const sent = root.invoke.mock.calls.map(([name]) => name);
    expect(sent.filter((name) => name === "get_item").length).toBeGreaterThan(20);
    expect(sent.filter((name) => name === "query_catalog")).toHaveLength(1);
    expect(screen.getByRole("button", { name: "Get all 2" })).toBeTruthy();
  });

  it("adds every installable item of the hero to the cart", async () => {
    const featured = [makeItem({ id: "f1", repo: "a/one" }), makeItem({ id: "f2", repo: "b/two" })];
    const root = landing({ get_item: () => undefined, query_catalog: () => ({ items: [], total: 0, page: 0, pageSize: 24 }) }, featured);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(screen.getByRole("button", { name: "Get all 2" }));
    expect(root.queue.addToCart).toHaveBeenCalledWith(featured);
    expect(root.openQueue).toHaveBeenCalled();
  });

  // Seven candidates: the staff picks and the six editorial stories, all of their items found.
  it.each([
    ["2026-12-18 00:00", new Date(2026, 11, 18, 0, 0), "auto-staff-picks"],
    ["2026-12-18 23:59", new Date(2026, 11, 18, 23, 59), "auto-staff-picks"],
    ["2026-12-19 00:01", new Date(2026, 11, 19, 0, 1), "design-studio"],
    ["2026-12-31 23:50", new Date(2026, 11, 31, 23, 50), "anthropic-starter-shelf"],
    ["2027-01-01 00:10", new Date(2027, 0, 1, 0, 10), "auto-staff-picks"],
  ])("leads at %s local time with the story of that calendar day", async (_, now, hero) => {
    vi.setSystemTime(now);
    const featured = [makeItem({ id: "f1", repo: "a/one" }), makeItem({ id: "f2", repo: "b/two" })];
    landing({ get_item: (args) => makeItem({ id: String(args.id) }), query_catalog: () => ({ items: [], total: 0, page: 0, pageSize: 24 }) }, featured);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(document.querySelector<HTMLElement>(".today-hero")?.dataset.story).toBe(hero);
    expect(document.querySelectorAll(".today-story")).toHaveLength(5);
  });

  it("names how many of the hero's items it adds when some cannot be installed", async () => {
    const featured = [makeItem({ id: "f1", repo: "a/one" }), makeItem({ id: "f2", repo: "b/two" }), makeItem({ id: "f3", repo: "c/three", install: null })];
    landing({ get_item: () => undefined, query_catalog: () => ({ items: [], total: 0, page: 0, pageSize: 24 }) }, featured);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(screen.getAllByText("3 skills")[0]).toBeTruthy();
    expect(screen.getByRole("button", { name: "Get 2 of 3" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Get all 2" })).toBeNull();
  });
});

describe("landing space", () => {
  const box = (top: number, extra: Partial<HTMLElement> = {}) => ({ getBoundingClientRect: () => ({ top }) as DOMRect, ...extra }) as HTMLElement;

  it.each([
    ["window, unscrolled", box(200), null, 568],
    ["scroll area, scrolled down", box(-150), box(40, { clientHeight: 600, scrollTop: 300 } as Partial<HTMLElement>), 490],
    ["below the first screen", box(900), null, 0],
  ])("%s", (_, element, area, space) => {
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(768);
    expect(spaceBelowTop(element, area)).toBe(space);
    vi.restoreAllMocks();
  });

  it("is kept up to date on resizes and shortly after the landing appears", async () => {
    vi.useFakeTimers();
    let top = 100;
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(768);
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      return { top: this.classList.contains("today") ? top : 0 } as DOMRect;
    });
    try {
      const never = () => new Promise(() => undefined);
      landing({ get_item: never, query_catalog: never }, []);
      const element = document.querySelector<HTMLElement>(".today")!;
      const space = () => element.style.getPropertyValue(LANDING_SPACE);
      expect(space()).toBe("668px");
      top = 160;
      await act(async () => vi.advanceTimersByTimeAsync(120));
      expect(space()).toBe("608px");
      top = 300;
      await act(async () => vi.advanceTimersByTimeAsync(480));
      expect(space()).toBe("468px");
      top = 400;
      act(() => void window.dispatchEvent(new Event("resize")));
      expect(space()).toBe("368px");
    } finally {
      vi.restoreAllMocks();
      vi.useRealTimers();
    }
  });
});
