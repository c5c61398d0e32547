import { act, configure, fireEvent, getConfig, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { App } from "../App";
import type { CatalogItem, CatalogPage } from "../bridge/types";
import { ServicesProvider } from "../services";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem, makeQuery } from "../test/fixtures";
import { chartSearchPage, favoritesPage, liveItem, livePage, resolvedItem } from "../test/host-answers/catalog";
import { LanguageStore } from "../i18n/language";
import { measurementStoreFor } from "../settings/measurement";
import { showsTodayLanding } from "./BrowseView";
import { stampedKey } from "../test/stampedKey";

afterEach(() => localStorage.clear());

// Browse's tests draw the whole workspace (the dock, Today's landing, a page of cards) again and again, which takes
// many times longer with every core of the machine busy. They wait on what they need, never on a time: the limits
// here only catch a hang, and a wait that never ends still fails with its query's message before the test's limit.
const TEST_LIMIT_MS = 120_000;
const WAIT_LIMIT_MS = 60_000;
let sharedWaitLimit = 0;
beforeAll(() => {
  sharedWaitLimit = getConfig().asyncUtilTimeout;
  configure({ asyncUtilTimeout: WAIT_LIMIT_MS });
});
afterAll(() => configure({ asyncUtilTimeout: sharedWaitLimit }));

const claude = { id: "claude", name: "Claude Code", detected: true, evidence: "", skillCount: 0, root: "~/.claude", skills: "~/.claude/skills", config: "", binary: null, command: "" };
const deck = makeItem({ id: "deck", name: "Deck", install: { kind: "skill", repo: "o/deck", revision: "e".repeat(40), directory: "skills/deck" } });
const slides = makeItem({ id: "slides", name: "Slides", install: { kind: "skill", repo: "o/slides", revision: "f".repeat(40), directory: "skills/slides" } });

/** What an item's picture shows, whatever size it is drawn at: its colour and its cells on the 5×5 grid. */
function picture(svg: Element | null | undefined) {
  const size = Number(svg?.getAttribute("width"));
  const rects = [...(svg?.querySelectorAll("rect") ?? [])].slice(1);
  const cell = Number(rects[0]?.getAttribute("width"));
  const margin = (size - 5 * cell) / 2;
  const at = (rect: Element, axis: "x" | "y") => (Number(rect.getAttribute(axis)) - margin) / cell;
  return { colour: rects[0]?.getAttribute("fill"), cells: rects.map((rect) => `${at(rect, "x")},${at(rect, "y")}`).sort() };
}

function browse(layout: "grid" | "list", commands: Parameters<typeof hostServices>[0] = {}) {
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    overview: () => overviewFixture({ agents: [claude], preferences: { theme: "system", layout, target: "claude" } }),
    query_catalog: () => ({ items: [deck], total: 1, page: 0, pageSize: 40, origin: "local" }),
    install_item: (args) => ({ id: "r1", itemId: args.id, agentId: args.agentId }),
    ...commands,
  });
  const { container } = render(
    <ServicesProvider services={fake.services}>
      <App />
    </ServicesProvider>,
  );
  return { ...fake, container };
}

/** The host's own page and record, renamed into a ranking long enough for a second page. */
const ranked = Array.from({ length: 100 }, (_, index) => ({ ...liveItem, id: `quv-live:tool-${index}`, name: `Tool ${index}` }));

/** A page of `list` as the live catalog answers it, each card placed where it stands; a few cards are enough to read its first place. */
function rankedPage(list: CatalogItem[], page: number, pageSize: number): CatalogPage {
  const items = list.slice(page * pageSize, page * pageSize + 3);
  return { ...livePage, items, total: list.length, page, pageSize, places: items.map((_, index) => page * pageSize + index + 1) };
}

/**
 * A page the test answers when it chooses: `asked` settles once Browse has asked for it, whatever the machine's load,
 * and `give` answers every asking so far and lets Browse render the answer.
 */
function heldAnswer(page: CatalogPage) {
  let ask = () => {};
  const asked = new Promise<void>((resolve) => (ask = resolve));
  const waiting: (() => void)[] = [];
  return {
    asked,
    take: () => {
      ask();
      return new Promise<CatalogPage>((resolve) => waiting.push(() => resolve(page)));
    },
    give: () => act(async () => waiting.splice(0).forEach((answer) => answer())),
  };
}

describe("Browse", { timeout: TEST_LIMIT_MS }, () => {
  test("shows the live catalog's first page as the host answers it: every card in the site's order, staff picks first", async () => {
    const { container } = browse("grid", { query_catalog: () => livePage });
    await waitFor(() => expect(container.querySelectorAll(".browse-results article")).toHaveLength(livePage.items.length));
    expect([...container.querySelectorAll(".browse-results article")].map((card) => card.getAttribute("aria-label"))).toEqual(livePage.items.map((item) => item.name));
    expect(screen.getByText("Live from quvskills.com")).toBeInTheDocument();
  });

  test("the Favorites view shows the favourites page, answered on this computer, and says so", async () => {
    const user = userEvent.setup();
    const { container } = browse("grid", {
      query_catalog: (args) => ((args as { query: { favoritesOnly: boolean } }).query.favoritesOnly ? favoritesPage : livePage),
    });
    await screen.findByText("Live from quvskills.com");
    await user.click(within(screen.getByRole("navigation", { name: "Browse views" })).getByRole("button", { name: "Favorites" }));
    await waitFor(() => expect([...container.querySelectorAll(".browse-results article")].map((card) => card.getAttribute("aria-label"))).toEqual(favoritesPage.items.map((item) => item.name)));
    expect(screen.getByText("Offline catalog for this filter")).toBeInTheDocument();
  });

  test.each([
    ["an untouched first page", {}, "", true],
    ["a search", { search: "pdf" }, "", false],
    ["a search of spaces", { search: "  " }, "", true],
    ["a second page", { page: 1 }, "", false],
    ["a tag", { tag: "cli" }, "", false],
    ["a failed query", {}, "boom", false],
  ])("the Today landing shows for %s: %s", (_name, patch, error, shown) => {
    expect(showsTodayLanding("today", makeQuery(patch), error)).toBe(shown);
    expect(showsTodayLanding("top", makeQuery(patch), error)).toBe(false);
  });

  test("the list layout has its header row; the card's name opens the item sheet, whose plan names the folder written", async () => {
    const user = userEvent.setup();
    const { container, invoke } = browse("list");
    const row = await screen.findByRole("article", { name: "Deck" });
    expect([...container.querySelectorAll(".browse-list-head span")].map((cell) => cell.textContent)).toEqual(["", "", "Tool", "Description", "Source", "Stars", "Action"]);
    expect(container.querySelector('[data-slot="today"]')).not.toBeNull();
    await user.click(within(row).getByRole("button", { name: "Deck" }));
    const sheet = await screen.findByRole("dialog", { description: /by someone/ });
    expect(within(sheet).getByText("~/.claude/skills/Deck")).toBeInTheDocument();
    await user.click(within(sheet).getByRole("button", { name: "Install now" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("install_item", { id: "deck", agentId: "claude" }, expect.any(String)));
  });

  test("a full page shows every card in the page's order, and each card's checkbox acts on its own item", async () => {
    const user = userEvent.setup();
    const items = Array.from({ length: 40 }, (_, index) =>
      makeItem({ id: `tool-${index}`, name: `Tool ${index}`, install: { kind: "skill", repo: `o/tool-${index}`, revision: "a".repeat(40), directory: "skills/tool" } }),
    );
    const { container } = browse("grid", { query_catalog: () => ({ items, total: 40, page: 0, pageSize: 40, origin: "local" }) });
    await waitFor(() => expect(container.querySelectorAll(".browse-results article")).toHaveLength(40));
    expect([...container.querySelectorAll(".browse-results article")].map((card) => card.getAttribute("aria-label"))).toEqual(items.map((item) => item.name));

    await user.click(screen.getByRole("checkbox", { name: "Select Tool 0 for batch install" }));
    await user.click(screen.getByRole("checkbox", { name: "Select Tool 39 for batch install" }));
    expect(screen.getByRole("region", { name: "Selection" })).toHaveTextContent("2 selected");
    expect(screen.getByRole("checkbox", { name: "Unselect Tool 0" })).toBeChecked();
  });

  /** The finder, asked without an agent of its own, finds Deck for the project's one need. */
  const finderAnswers: Parameters<typeof hostServices>[0] = {
    find_agents: () => [],
    find_pick_folder: () => "/work/shop",
    find_inspect: () => ({ needs: [{ q: "slides", why: "builds the deck", type: "skill" }], notice: "scan" }),
    find_lookup: () => ({
      status: "ok",
      result: { needs: [{ q: "slides", type: "skill", why: "", partial: false, count: 1 }], items: [{ slug: "deck", title: "Deck", type: "skill", fits: [0], setup: [], item: deck }] },
    }),
  };

  test("the Find Skill button opens the finder, whose confirmed install goes through the queue to the install target", async () => {
    const user = userEvent.setup();
    const { invoke } = browse("grid", finderAnswers);
    await screen.findByRole("article", { name: "Deck" });
    const find = screen.getByRole("button", { name: "Find Skill" });
    await user.click(find);
    const finder = await screen.findByRole("dialog", { name: "Find Skill" });
    await user.click(within(finder).getByRole("button", { name: "Choose folder" }));
    await user.click(await within(finder).findByRole("button", { name: "Scan project" }));
    // Key presses inside the finder stay there: Ctrl+K opens no quick search over it.
    await user.keyboard("{Control>}k{/Control}");
    expect(document.querySelector(".workspace")!.hasAttribute("data-quick-search")).toBe(false);
    await user.click(await within(finder).findByRole("button", { name: "Search catalog" }));
    await user.click(await within(finder).findByRole("button", { name: "Install" }));
    await user.click(await screen.findByRole("button", { name: "Confirm install" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("install_item", { id: "deck", agentId: "claude" }, expect.any(String)));
    expect(invoke).toHaveBeenCalledWith("find_lookup", { folder: "/work/shop", agent: "claude", needs: [{ q: "slides", type: "skill" }] });
    await user.click(within(finder).getByRole("button", { name: "Close" }));
    await waitFor(() => expect(document.activeElement).toBe(find));
  });

  test("the finder's Choose it in Settings lands on the default install destination, focused", async () => {
    const user = userEvent.setup();
    browse("grid", {
      overview: () => overviewFixture({ agents: [claude], preferences: { theme: "system", layout: "grid", target: "" } }),
      ...finderAnswers,
      agent_health: () => [],
      report_setup: () => ({ collect: null, off: [], agents: [] }),
      reports_summary: () => ({}),
      get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
      app_update_info: () => ({ supported: false, reason: "dev", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }),
    });
    await user.click(await screen.findByRole("button", { name: "Find Skill" }));
    const finder = await screen.findByRole("dialog", { name: "Find Skill" });
    await user.click(within(finder).getByRole("button", { name: "Choose folder" }));
    await user.click(await within(finder).findByRole("button", { name: "Scan project" }));
    await user.click(await within(finder).findByRole("button", { name: "Search catalog" }));
    await user.click(await within(finder).findByRole("button", { name: "Choose it in Settings" }));

    await screen.findByRole("heading", { name: "Settings", level: 1 });
    const destination = screen.getByRole("combobox", { name: "Default install destination" });
    await waitFor(() => expect(destination).toHaveFocus());
  });

  /** Deck is installed on the target agent, Slides is not; measurement answers `enabled`. */
  function votingBrowse(enabled: boolean, feedback: (args: Record<string, unknown>) => unknown = () => null) {
    return browse("grid", {
      overview: () =>
        overviewFixture({ agents: [claude], installed: [{ id: "r1", itemId: "deck", agentId: "claude", name: "Deck" }], preferences: { theme: "system", layout: "grid", target: "claude" } }),
      query_catalog: () => ({ items: [deck, slides], total: 2, page: 0, pageSize: 40, origin: "local" }),
      get_measurement_status: () => ({ enabled, registered: enabled, deletionPending: false }),
      measurement_feedback: feedback,
      set_measurement_enabled: (args) => ({ enabled: args.enabled, registered: true, deletionPending: false }),
    });
  }

  test("while measurement is on, only a card installed on the target agent offers the vote, which is sent for that agent and stays pressed", async () => {
    const user = userEvent.setup();
    const { invoke } = votingBrowse(true);
    const card = await screen.findByRole("article", { name: "Deck" });
    const useful = await within(card).findByRole("button", { name: "Deck was useful" });
    expect(within(screen.getByRole("article", { name: "Slides" })).queryByRole("button", { name: /useful/ })).toBeNull();

    await user.click(useful);
    await waitFor(() => expect(useful).toHaveAttribute("aria-pressed", "true"));
    expect(invoke).toHaveBeenCalledWith("measurement_feedback", { itemId: "deck", useful: true, agentId: "claude" });
    expect(within(card).getByRole("status")).toHaveTextContent("Feedback saved.");
    expect(within(card).getByRole("button", { name: "Deck was not useful" })).toHaveAttribute("aria-pressed", "false");
  });

  test("with measurement off an installed card has no vote until measurement is turned on elsewhere", async () => {
    const { services } = votingBrowse(false);
    const store = measurementStoreFor(services.commands!);
    const card = await screen.findByRole("article", { name: "Deck" });
    await waitFor(() => expect(store.status()).toEqual({ enabled: false, registered: false, deletionPending: false }));
    expect(within(card).queryByRole("button", { name: /useful/ })).toBeNull();

    await act(() => store.setEnabled(true));
    expect(await within(card).findByRole("button", { name: "Deck was not useful" })).toBeEnabled();
  });

  test("one vote at a time: a second click while the first runs sends nothing, and a refused vote says so without pressing", async () => {
    const user = userEvent.setup();
    let refuse: (reason: string) => void = () => undefined;
    const { invoke } = votingBrowse(true, () => new Promise((_resolve, reject) => (refuse = reject)));
    const card = await screen.findByRole("article", { name: "Deck" });
    const useful = await within(card).findByRole("button", { name: "Deck was useful" });
    await user.click(useful);
    await user.click(within(card).getByRole("button", { name: "Deck was not useful" }));
    expect(invoke.mock.calls.filter(([name]) => name === "measurement_feedback")).toHaveLength(1);

    refuse("No shared install or use was found for this skill.");
    expect(await within(card).findByRole("alert")).toHaveTextContent("Vote could not be saved.");
    expect(useful).toHaveAttribute("aria-pressed", "false");
    expect(useful).toBeEnabled();
  });

  test("Top charts opened from a later page of the star order starts at its first place", async () => {
    const user = userEvent.setup();
    const { invoke, container } = browse("grid", {
      query_catalog: (args) => {
        const { page, pageSize } = (args as { query: { page: number; pageSize: number } }).query;
        return rankedPage(ranked, page, pageSize);
      },
    });
    await screen.findByRole("article", { name: "Tool 0" });
    await user.click(screen.getByRole("button", { name: "Recommended" }));
    await user.click(await screen.findByRole("menuitemcheckbox", { name: "Most stars" }));
    // The star order's first page renders after its answer, as a transition; its pager then leads on.
    await waitFor(() => expect(screen.getByRole("button", { name: "Next" })).toBeEnabled());
    await user.click(screen.getByRole("button", { name: "Next" }));
    await screen.findByRole("article", { name: "Tool 40" });

    await user.click(within(screen.getByRole("navigation", { name: "Browse views" })).getByRole("button", { name: "Top charts" }));
    await screen.findByRole("article", { name: "Tool 0" });
    expect(container.querySelector(".browse-results article .card-rank")).toHaveTextContent("#1");
    const last = invoke.mock.calls.filter(([name]) => name === "query_catalog").at(-1)?.[1] as { query: { page: number; sort: string } };
    expect(last.query).toMatchObject({ page: 0, sort: "stars" });
  });

  test("Top charts left for Settings and entered again from the dock is still the star ranking from #1, under its own heading", async () => {
    const user = userEvent.setup();
    const { invoke, container } = browse("grid", {
      query_catalog: (args) => {
        const { page, pageSize, sort } = (args as { query: { page: number; pageSize: number; sort: string } }).query;
        // The unranked order starts elsewhere, so a card shows which list is on screen.
        return rankedPage(sort === "stars" ? ranked : [...ranked].reverse(), page, pageSize);
      },
      agent_health: () => [],
      report_setup: () => ({ collect: null, off: [], agents: [] }),
      reports_summary: () => ({}),
      get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
      app_update_info: () => ({ supported: false, reason: "dev", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }),
    });
    await screen.findByRole("article", { name: "Tool 99" });
    await user.click(within(screen.getByRole("navigation", { name: "Browse views" })).getByRole("button", { name: "Top charts" }));
    await screen.findByRole("article", { name: "Tool 0" });

    await user.click(screen.getByRole("button", { name: "Account menu, Ada" }));
    await user.click(screen.getByRole("menuitem", { name: "Settings" }));
    await screen.findByRole("heading", { name: "Settings", level: 1 });
    await user.click(container.querySelector<HTMLElement>('[data-dock-tab="library"]')!);

    await screen.findByRole("heading", { name: "Browse", level: 1 });
    expect(screen.getByRole("navigation", { name: "Browse views" }).querySelector("[aria-current=true]")).toHaveTextContent("Top charts");
    expect(container.querySelector(".browse-date")).toHaveTextContent("Top charts");
    await screen.findByRole("article", { name: "Tool 0" });
    expect(container.querySelector(".browse-results article .card-rank")).toHaveTextContent("#1");
    const last = invoke.mock.calls.filter(([name]) => name === "query_catalog").at(-1)?.[1] as { query: { page: number; sort: string } };
    expect(last.query).toMatchObject({ page: 0, sort: "stars" });
  });

  test("Top charts with a search gives the staff pick that leads its own mark and counts the places from the first card the stars placed", async () => {
    const user = userEvent.setup();
    const search = heldAnswer(chartSearchPage);
    const { container } = browse("grid", {
      query_catalog: (args) => ((args as { query: { search: string } }).query.search === "pdf" ? search.take() : livePage),
    });
    await user.click(within(await screen.findByRole("navigation", { name: "Browse views" })).getByRole("button", { name: "Top charts" }));
    await user.click(screen.getByRole("searchbox"));
    await user.paste("pdf");
    // However long the page takes to ask, the test waits for the asking, then for the answer's render.
    await search.asked;
    await search.give();
    const [pick, first, second] = chartSearchPage.items;
    const card = (name: string) => within(container.querySelector(".browse-results")! as HTMLElement).getByRole("article", { name });
    expect(card(first.name).querySelector(".card-rank")).toHaveTextContent("#1");
    expect(card(pick.name).querySelector(".card-rank")).toHaveTextContent("Staff pick");
    expect(card(pick.name).querySelector(".card-rank")).not.toHaveTextContent("#");
    expect(card(second.name).querySelector(".card-rank")).toHaveTextContent("#2");
    act(() => LanguageStore.setLanguage("tr"));
    expect(card(pick.name).querySelector(".card-rank")).toHaveTextContent("Editörün seçimi");
  });

  test("every typed key lands while slow answers come in and render, and a removed search chip still empties the field", async () => {
    const user = userEvent.setup();
    // Each page is answered only when the test says so, so that pages arrive and render between the keys.
    const held: (() => void)[] = [];
    const { invoke } = browse("grid", { query_catalog: () => new Promise((resolve) => held.push(() => resolve(livePage))) });
    const answerHeld = () => act(async () => held.splice(0).forEach((answer) => answer()));
    const searched = () => invoke.mock.calls.filter(([name]) => name === "query_catalog").map(([, args]) => (args as { query: { search: string } }).query.search);
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await user.click(field);
    await user.keyboard("kube");
    // The first part goes out, and its page comes back and renders, while typing goes on.
    await waitFor(() => expect(searched()).toContain("kube"));
    await answerHeld();
    await user.keyboard("rnetes-operator");
    expect(field.value).toBe("kubernetes-operator");
    await waitFor(() => expect(searched().at(-1)).toBe("kubernetes-operator"));
    await answerHeld();
    await screen.findByRole("button", { name: "Remove “kubernetes-operator”" });
    expect(field.value).toBe("kubernetes-operator");
    expect(searched()).toContain("kube");

    await user.click(screen.getByRole("button", { name: "Remove “kubernetes-operator”" }));
    expect(field.value).toBe("");
    await waitFor(() => expect(searched().at(-1)).toBe(""));
  });

  test("a search set from elsewhere replaces what was typed, from Browse itself (Clear all) or from another view (Collections' search)", async () => {
    const user = userEvent.setup();
    const { invoke } = browse("grid", { query_catalog: () => livePage, site_bundles: () => ({ items: [], total: 0 }) });
    const searched = () => invoke.mock.calls.filter(([name]) => name === "query_catalog").map(([, args]) => (args as { query: { search: string } }).query.search);
    const browseField = () => document.querySelector<HTMLInputElement>(".browse-search input")!;
    await screen.findByText("Live from quvskills.com");
    await user.type(browseField(), "kube");
    await user.click(screen.getByRole("button", { name: "Ready to install" }));
    await user.click(await screen.findByRole("button", { name: "Clear all" }));
    expect(browseField().value).toBe("");
    await waitFor(() => expect(searched().at(-1)).toBe(""));

    await user.type(browseField(), "kube");
    await screen.findByRole("button", { name: "Remove “kube”" });
    await user.click(screen.getByRole("button", { name: "Collections" }));
    const collectionsField = await waitFor(() => {
      const field = document.querySelector<HTMLInputElement>(".collections input[type=search]");
      expect(field).not.toBeNull();
      return field!;
    });
    fireEvent.change(collectionsField, { target: { value: "pdf tools" } });
    fireEvent.click(screen.getByRole("button", { name: "Search" }));
    await waitFor(() => expect(browseField()?.value).toBe("pdf tools"));
    await waitFor(() => expect(searched().at(-1)).toBe("pdf tools"));
    expect(browseField().value).toBe("pdf tools");
  });

  /**
   * Keys as the window delivers them: outside any act scope, so React schedules what a key starts as it does in the
   * page, and a test sees the field between a key and the renders it starts.
   */
  function keyOutsideAct(field: HTMLInputElement, text: string) {
    const scope = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const before = scope.IS_REACT_ACT_ENVIRONMENT;
    scope.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    } finally {
      scope.IS_REACT_ACT_ENVIRONMENT = before;
    }
  }
  /** Every change made under `root` from now on until `stop`, which names them (the element and its attribute or the kind). */
  function watchChanges(root: Element) {
    const seen: MutationRecord[] = [];
    const observer = new MutationObserver((records) => seen.push(...records));
    observer.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
    return {
      stop: () => {
        seen.push(...observer.takeRecords());
        observer.disconnect();
        return seen.map((record) => `${(record.target as Element).tagName ?? "#text"}.${record.attributeName ?? record.type}`);
      },
    };
  }
  /** Lets the scheduler run the renders the keys started, outside act as well. */
  async function settleOutsideAct(check: () => void) {
    const scope = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const before = scope.IS_REACT_ACT_ENVIRONMENT;
    scope.IS_REACT_ACT_ENVIRONMENT = false;
    try {
      await waitFor(check);
    } finally {
      scope.IS_REACT_ACT_ENVIRONMENT = before;
    }
  }

  // A key that makes React set the field's attributes again has the engine match its style again, on every key.
  test("a key changes nothing in the document but the field's own text", async () => {
    browse("grid", { query_catalog: () => livePage });
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await screen.findByText("Live from quvskills.com");
    const changes = watchChanges(document.body);
    for (const text of ["k", "ku", "kub"]) keyOutsideAct(field, text);
    await Promise.resolve();
    expect(changes.stop()).toEqual([]);
    expect(field.value).toBe("kub");
  });

  test("a key only echoes in the field: Today's landing gives way after it, and comes back without being built again", async () => {
    const { container } = browse("grid", { query_catalog: () => livePage });
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await screen.findByText("Live from quvskills.com");
    const landing = container.querySelector<HTMLElement>('[data-slot="today"]')!;
    expect(landing).toBeVisible();
    const firstChild = landing.firstElementChild;

    keyOutsideAct(field, "p");
    // The key's own event rendered nothing of Browse: the field shows the key, the landing is still up.
    expect(field.value).toBe("p");
    expect(landing).toBeVisible();
    await settleOutsideAct(() => expect(landing).not.toBeVisible());

    keyOutsideAct(field, "");
    expect(field.value).toBe("");
    await settleOutsideAct(() => expect(landing).toBeVisible());
    // The same landing, hidden and shown again rather than built anew.
    expect(container.querySelector('[data-slot="today"]')).toBe(landing);
    expect(landing.firstElementChild).toBe(firstChild);
  });

  // On a busy machine the answer can come while keys are still on their way: the landing and the page under the
  // field change once, with the results, not also when the query starts.
  test.each([
    ["Today", "Today", () => expect(document.querySelector('[data-slot="today"]')).not.toBeVisible()],
    ["Top charts", "Top charts", () => expect(document.querySelector(".browse-results[data-ranked]")).not.toBeNull()],
  ])("from %s, the page under the field stays as it is while a typed search is asked, and changes once with its answer", async (_name, view, answered) => {
    const user = userEvent.setup();
    const held: (() => void)[] = [];
    const { container } = browse("grid", {
      query_catalog: (args) =>
        (args as { query: { search: string } }).query.search ? new Promise((resolve) => held.push(() => resolve(chartSearchPage))) : livePage,
    });
    await screen.findByText("Live from quvskills.com");
    await user.click(within(screen.getByRole("navigation", { name: "Browse views" })).getByRole("button", { name: view }));
    await waitFor(() => expect(container.querySelector(".browse-results:not([data-stale]):not([aria-busy])")).not.toBeNull());
    await waitFor(() => expect(container.querySelector(".browse .today[aria-busy]")).toBeNull());
    const field = screen.getByRole("searchbox", { name: "Search the catalog" }) as HTMLInputElement;
    const browseView = container.querySelector<HTMLElement>(".browse")!;
    const changes = watchChanges(browseView);
    keyOutsideAct(field, "pdf");
    await settleOutsideAct(() => expect(held).toHaveLength(1));
    // Asked, and nothing drawn: no search chip, the results neither marked stale nor busy, the landing where it was.
    expect(changes.stop()).toEqual([]);
    await act(async () => held.splice(0).forEach((answer) => answer()));
    await settleOutsideAct(() => expect(screen.getByRole("button", { name: "Remove “pdf”" })).toBeInTheDocument());
    answered();
    expect(within(container.querySelector<HTMLElement>(".browse-results")!).getByRole("article", { name: chartSearchPage.items[0].name })).toBeInTheDocument();
  });

  test("the landing's stories come from the untouched first page, not from the search's page still shown after the field is emptied", async () => {
    const user = userEvent.setup();
    let holdUntouched = false;
    const held: (() => void)[] = [];
    const { container } = browse("grid", {
      query_catalog: (args) => {
        if ((args as { query: { search: string } }).query.search) return chartSearchPage;
        return holdUntouched ? new Promise((resolve) => held.push(() => resolve(livePage))) : livePage;
      },
    });
    const landing = () => container.querySelector<HTMLElement>('[data-slot="today"]')!;
    await waitFor(() => expect(landing().querySelector(".today-story, .today-hero")).not.toBeNull());
    const before = landing().textContent;
    const field = screen.getByRole("searchbox", { name: "Search the catalog" });
    await user.type(field, "pdf");
    await screen.findByRole("button", { name: "Remove “pdf”" });
    holdUntouched = true;
    await user.clear(field);
    // The search's page stays, and the landing away, until the untouched page comes back with it.
    await waitFor(() => expect(held).toHaveLength(1));
    expect(landing()).not.toBeVisible();
    await act(async () => held.splice(0).forEach((answer) => answer()));
    await waitFor(() => expect(landing()).toBeVisible());
    expect(landing().textContent).toBe(before);
  });

  test("keys typed faster than Browse renders all land while answers come in, and the search gets the whole text", async () => {
    const held: (() => void)[] = [];
    const { invoke } = browse("grid", { query_catalog: () => new Promise((resolve) => held.push(() => resolve(livePage))) });
    const searched = () => invoke.mock.calls.filter(([name]) => name === "query_catalog").map(([, args]) => (args as { query: { search: string } }).query.search);
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await act(async () => held.splice(0).forEach((answer) => answer()));
    const text = "kubernetes-operator";
    for (let n = 1; n <= text.length; n += 1) {
      keyOutsideAct(field, text.slice(0, n));
      expect(field.value).toBe(text.slice(0, n));
      // Now and then the renders the keys started get their turn, and a held page comes back between two keys.
      if (n % 5 === 0) {
        await new Promise((turn) => setTimeout(turn, 0));
        held.splice(0).forEach((answer) => answer());
        expect(field.value).toBe(text.slice(0, n));
      }
    }
    await settleOutsideAct(() => expect(searched().at(-1)).toBe(text));
    await act(async () => held.splice(0).forEach((answer) => answer()));
    expect(field.value).toBe(text);
    expect(await screen.findByRole("button", { name: `Remove “${text}”` })).toBeInTheDocument();
  });

  test("a key already in the field when a slow answer renders is kept, and reaches the search", async () => {
    const user = userEvent.setup();
    const held: (() => void)[] = [];
    const { invoke } = browse("grid", {
      query_catalog: (args) =>
        (args as { query: { search: string } }).query.search ? new Promise((resolve) => held.push(() => resolve(livePage))) : livePage,
    });
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await user.type(field, "kube");
    const searched = () => invoke.mock.calls.filter(([name]) => name === "query_catalog").map(([, args]) => (args as { query: { search: string } }).query.search);
    await waitFor(() => expect(searched()).toContain("kube"));
    // On a busy page the next key is in the field before the page has read it, and the answer for "kube" renders
    // in between: the render must not put back the text it was given before that key.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, "kuber");
    await act(async () => held.shift()!());
    fireEvent.input(field);
    expect(field.value).toBe("kuber");
    await waitFor(() => expect(searched()).toContain("kuber"));
    await act(async () => held.shift()!());
    expect(field.value).toBe("kuber");
  });

  // On a busy machine keys come in bursts, and a pause inside a word sends its first part: the answer for a text the
  // field has since left draws nothing while the keys go on, and shows as soon as the field holds that text again.
  test("an answer for a text the field has left waits: a newer search replaces it, and the same text again shows it", async () => {
    const user = userEvent.setup();
    const held = new Map<string, () => void>();
    const { invoke, container } = browse("grid", {
      query_catalog: (args) => {
        const search = (args as { query: { search: string } }).query.search;
        return search ? new Promise((resolve) => held.set(search, () => resolve({ ...chartSearchPage, items: chartSearchPage.items.map((item) => ({ ...item, id: `${item.id}-${search}`, name: `${item.name} for ${search}` })) }))) : livePage;
      },
    });
    const searched = () => invoke.mock.calls.filter(([name]) => name === "query_catalog").map(([, args]) => (args as { query: { search: string } }).query.search);
    const shows = (search: string) => !!within(container.querySelector<HTMLElement>(".browse-results")!).queryByRole("article", { name: `${chartSearchPage.items[0].name} for ${search}` });
    const field = (await screen.findByRole("searchbox", { name: "Search the catalog" })) as HTMLInputElement;
    await screen.findByText("Live from quvskills.com");

    await user.type(field, "kube");
    await waitFor(() => expect(held.has("kube")).toBe(true));
    // The next key comes late, as on a busy machine: its pause, and the search it sends, wait as long, so that the
    // earlier answer comes first however slowly the test runs.
    stampedKey(performance.now() - 1800);
    keyOutsideAct(field, "kuber");
    await act(async () => held.get("kube")!());
    expect(shows("kube")).toBe(false);
    expect(container.querySelector(".browse-results")).not.toHaveAttribute("data-stale");
    await waitFor(() => expect(held.has("kuber")).toBe(true));
    // The answer that came for the left text never shows, also once the search that replaced it is under way.
    expect(shows("kube")).toBe(false);
    await act(async () => held.get("kuber")!());
    await waitFor(() => expect(shows("kuber")).toBe(true));

    stampedKey(performance.now());
    keyOutsideAct(field, "kubern");
    await settleOutsideAct(() => expect(held.has("kubern")).toBe(true));
    stampedKey(performance.now() - 1800);
    keyOutsideAct(field, "kuberne");
    await act(async () => held.get("kubern")!());
    expect(shows("kubern")).toBe(false);
    stampedKey(performance.now());
    keyOutsideAct(field, "kubern");
    // Back at the text it answers, the answer shows without asking again.
    await settleOutsideAct(() => expect(shows("kubern")).toBe(true));
    expect(container.querySelector(".browse-results")).not.toHaveAttribute("data-stale");
    expect(searched().filter((search) => search === "kubern")).toHaveLength(1);
  });

  // Browse changes its query only once it has rendered the chosen sub-tab, and asks only after rendering
  // that query; the page is asked at the click instead, and Browse's run takes it.
  test.each([
    ["Top charts", { sort: "stars" }],
    ["Favorites", { favoritesOnly: true }],
  ])("choosing %s asks its page during the click, before Browse renders it, and only once", async (label, change) => {
    const user = userEvent.setup();
    const { invoke, container } = browse("grid");
    await screen.findByRole("article", { name: "Deck" });
    const asked = () =>
      invoke.mock.calls.filter(([name, args]) => name === "query_catalog" && Object.entries(change).every(([key, value]) => (args as { query: Record<string, unknown> }).query[key] === value)).length;
    // The Today landing's own lists may ask with the same settings, once the first page is in; only what the choice
    // adds counts, so the landing has asked for its lists (it is no longer busy) before the count starts.
    await waitFor(() => expect(container.querySelector(".today[aria-busy]")).toBeNull());
    const before = asked();
    let atClick = -1;
    const duringClick = () => (atClick = asked() - before);
    window.addEventListener("click", duringClick);
    await user.click(within(screen.getByRole("navigation", { name: "Browse views" })).getByRole("button", { name: label }));
    window.removeEventListener("click", duringClick);
    expect(atClick).toBe(1);
    await waitFor(() => expect(screen.getByRole("navigation", { name: "Browse views" }).querySelector("[aria-current=true]")?.textContent).toBe(label));
    await screen.findByRole("article", { name: "Deck" });
    expect(asked() - before).toBe(1);
  });

  test("a site item shows one picture and one badge on its card, in its sheet and in the queue, before and after its recipe is found", async () => {
    const user = userEvent.setup();
    const { invoke } = browse("grid", { query_catalog: () => livePage, resolve_catalog_item: () => resolvedItem, site_skill_updates: () => [] });
    const card = await screen.findByRole("article", { name: liveItem.name });
    const listed = picture(card.querySelector(".ui-identicon"));
    expect(within(card).getByText("QUV catalog")).toBeInTheDocument();
    await user.click(within(card).getByRole("button", { name: `Install ${liveItem.name}` }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("install_item", { id: liveItem.id, agentId: "claude" }, expect.any(String)));
    const queued = async () => {
      await user.click(screen.getByRole("button", { name: /^Install queue/ }));
      const shown = picture((await screen.findByRole("dialog", { name: "Install queue" })).querySelector(".queue-job .ui-identicon"));
      await user.click(screen.getByRole("button", { name: "Close install queue" }));
      return shown;
    };
    expect(await queued()).toEqual(listed);

    await user.click(within(card).getByRole("button", { name: liveItem.name }));
    const sheet = await screen.findByRole("dialog", { description: /Skill/ });
    await waitFor(() => expect(within(sheet).getByText("Registry recipe")).toBeInTheDocument());
    const resolvedCard = screen.getByRole("article", { name: liveItem.name });
    expect(picture(sheet.querySelector(".ui-identicon"))).toEqual(listed);
    expect(picture(resolvedCard.querySelector(".ui-identicon"))).toEqual(listed);
    expect(within(resolvedCard).getByText("Registry recipe")).toBeInTheDocument();
    await user.click(within(sheet).getByRole("button", { name: "Close" }));
    expect(await queued()).toEqual(listed);
  });
});
