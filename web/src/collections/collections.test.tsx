import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CatalogItem, CatalogQuery } from "../bridge/types";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { CollectionsView } from "./CollectionsView";
import { FREE_SETS } from "./freeSets";
import { pickReason } from "./picks";

describe("pick reasons", () => {
  const overview = { authors: [["busy", 4] as [string, number]] };
  it.each([
    ["featured", { featured: true, stars: 5000 }, "Picked by the quvskills.com editors this week."],
    ["starred", { stars: 1500 }, "1.5K developers starred the repository."],
    ["prolific publisher", { author: "busy" }, "One of 4 tools from busy."],
    ["pinned", {}, "Installs from one pinned commit you can read first."],
    ["remote server", { type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://x.example/mcp" } } }, "Connects over a readable HTTPS recipe."],
    // A local command is not an HTTPS recipe.
    ["local server", { type: "mcp", install: { kind: "mcp", config: { type: "stdio", command: "npx", args: ["x"] } } }, "Open source: read every file before you install."],
    ["plain", { install: null }, "Open source: read every file before you install."],
  ] as const)("%s", (_, overrides, reason) => {
    expect(pickReason(makeItem({ id: "x", ...(overrides as Partial<CatalogItem>) }), overview, "quvskills.com")).toBe(reason);
  });
});

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

function view(table: Table, featured: CatalogItem[] = []) {
  const host = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada, credits: { total: 10 } }),
    get_item: () => undefined,
    ...table,
  });
  const root = {
    view: "explore",
    overview: overviewFixture({ featured, total: 12345 }),
    navigate: vi.fn(),
    selectSubTab: vi.fn(),
    openItem: vi.fn(),
    openQueue: vi.fn(),
    toggleFavorite: vi.fn(async () => undefined),
    queue: { jobs: [], addToCart: vi.fn() },
  } as unknown as RootOps;
  const tree = (value: RootOps) => (
    <ServicesProvider services={host.services}>
      <RootContext.Provider value={value}>
        <CollectionsView />
      </RootContext.Provider>
    </ServicesProvider>
  );
  const rendered = render(tree(root));
  /** Shows another view, as the root does when the user leaves the tab. */
  const showView = (id: string) => rendered.rerender(tree({ ...root, view: id } as RootOps));
  return { root, showView, ...host };
}

const page = (items: CatalogItem[]) => ({ items, total: items.length, page: 0, pageSize: 60 });

describe("CollectionsView", () => {
  it("shows the free sets under the empty note, without a retry", async () => {
    view({ site_bundles: () => ({ items: [], total: 0 }), query_catalog: () => page([]) });
    await screen.findByText(/No paid bundles are listed right now\. Below are the 9 built-in workflow sets/);
    const bundles = document.getElementById("collections-bundles")!;
    expect(within(bundles).queryByRole("button", { name: "Try again" })).toBeNull();
    expect(within(bundles).getAllByRole("button", { name: /^See the steps in / })).toHaveLength(FREE_SETS.length);
  });

  it("names the failure without its final period and tries again", async () => {
    let fail = true;
    view({
      site_bundles: () => {
        if (fail) throw { kind: "offline" };
        return { items: [{ id: "docs-kit", title: "Docs kit", price: 40, items: 2, save: 20 }] };
      },
      query_catalog: () => page([]),
    });
    await screen.findByText(/^Paid bundles could not load \(No connection to quvskills\.com\)\. Below are the 9/);
    fail = false;
    fireEvent.click(within(document.getElementById("collections-bundles")!).getByRole("button", { name: "Try again" }));
    expect(await screen.findByText("2 skills · save 20%")).toBeTruthy();
    expect(screen.getByText("40 credits")).toBeTruthy();
  });

  it("looks up a free set's skills and counts only the ones found", async () => {
    const set = FREE_SETS[0];
    const [found, ...missing] = set.steps.flatMap((step) => step.slugs);
    const { root } = view({
      site_bundles: () => [],
      query_catalog: ({ query }) => {
        const search = (query as CatalogQuery).search;
        return page(search === found ? [makeItem({ id: `quv-live:${found}`, name: found })] : []);
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: `See the steps in ${set.name.en}` }));
    await screen.findByText(`Free and open source. 1 skill of ${missing.length + 1} found in the catalog.`);
    expect(screen.getAllByText("Not in the catalog")).toHaveLength(missing.length);
    fireEvent.click(screen.getByRole("button", { name: "Add 1 skill to install queue" }));
    expect(root.queue.addToCart).toHaveBeenCalledWith([expect.objectContaining({ id: `quv-live:${found}` })]);
  });

  it("keeps one pick per publisher and lets a failed chart try again on its own", async () => {
    let starsFail = true;
    const featured = [makeItem({ id: "f1", name: "One", repo: "acme/a", featured: true }), makeItem({ id: "f2", name: "Two", repo: "acme/a", featured: true })];
    view(
      {
        site_bundles: () => [],
        query_catalog: ({ query }) => {
          const q = query as CatalogQuery;
          if (q.sort === "recommended") return page([makeItem({ id: "r1", name: "Rec", repo: "beta/b" }), makeItem({ id: "r2", name: "Rec two", repo: "gamma/c" })]);
          if (q.kind === "skill" && starsFail) throw "offline";
          return page([makeItem({ id: `${q.kind}-top`, name: `${q.kind} top`, stars: 2048, repo: "top/t" })]);
        },
      },
      featured,
    );
    const picks = document.getElementById("collections-picks")!;
    await waitFor(() => expect(within(picks).getAllByRole("article")).toHaveLength(3));
    expect(within(picks).queryByText("Two")).toBeNull();
    expect(within(picks).getByText("Rec two")).toBeTruthy();
    await screen.findByText("The chart could not load");
    expect(await screen.findByText("mcp top")).toBeTruthy();
    starsFail = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByText("skill top")).toBeTruthy();
  });

  it("searches Browse with the trimmed text", async () => {
    const { root } = view({ site_bundles: () => [], query_catalog: () => page([]) });
    fireEvent.change(screen.getAllByRole("searchbox", { name: "Search the catalog" })[0], { target: { value: "  pdf tools " } });
    fireEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(root.navigate).toHaveBeenCalledWith("library", { search: "pdf tools" });
  });
});

describe("section reveal", () => {
  // Tops in the page: the picks start inside the 768 px viewport, the other sections below it.
  const tops: Record<string, number> = { "collections-picks": 400, "collections-charts": 900, "collections-bundles": 1400, "collections-plans": 2000 };
  const marks = () => Object.keys(tops).map((id) => document.getElementById(id)?.dataset.reveal ?? "none");
  const quiet = { site_bundles: () => ({ items: [], total: 0 }), query_catalog: () => page([]) };

  class FakeObserver {
    static last: FakeObserver | null = null;
    observed: Element[] = [];
    constructor(
      readonly callback: IntersectionObserverCallback,
      readonly options: IntersectionObserverInit,
    ) {
      FakeObserver.last = this;
    }
    observe(target: Element) {
      this.observed.push(target);
    }
    unobserve(target: Element) {
      this.observed = this.observed.filter((entry) => entry !== target);
    }
    disconnect() {
      this.observed = [];
    }
    enter(id: string) {
      const target = document.getElementById(id)!;
      this.callback([{ target, isIntersecting: true } as unknown as IntersectionObserverEntry], this as unknown as IntersectionObserver);
    }
  }

  beforeEach(() => {
    FakeObserver.last = null;
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(768);
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      return { top: tops[this.id] ?? 0 } as DOMRect;
    });
  });
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
    delete document.documentElement.dataset.motion;
  });

  it("marks the sections below the viewport pending, shows each as it enters, and shows all on leaving", async () => {
    vi.stubGlobal("IntersectionObserver", FakeObserver);
    const { showView } = view(quiet);
    await screen.findByText(/No paid bundles are listed right now/);
    expect(marks()).toEqual(["none", "pending", "pending", "pending"]);
    const observer = FakeObserver.last!;
    expect(observer.options.rootMargin).toBe("0px 0px -8% 0px");
    act(() => observer.enter("collections-charts"));
    expect(marks()).toEqual(["none", "shown", "pending", "pending"]);
    expect(observer.observed.map((section) => section.id)).toEqual(["collections-bundles", "collections-plans"]);
    showView("library");
    expect(marks()).toEqual(["none", "shown", "shown", "shown"]);
    expect(observer.observed).toEqual([]);
  });

  it.each([
    ["reduced motion", () => {
      vi.stubGlobal("IntersectionObserver", FakeObserver);
      document.documentElement.dataset.motion = "reduced";
    }],
    ["no visibility observer", () => vi.stubGlobal("IntersectionObserver", undefined)],
  ])("marks nothing under %s", async (_, setUp) => {
    setUp();
    view(quiet);
    await screen.findByText(/No paid bundles are listed right now/);
    expect(marks()).toEqual(["none", "none", "none", "none"]);
  });
});
