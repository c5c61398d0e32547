import { act, fireEvent, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CatalogItem } from "../../bridge/types";
import { ServicesProvider } from "../../services";
import { makeItem } from "../../test/fixtures";
import { hostServices } from "../../test/fakeServices";
import { seriousViolations } from "../../test/axe";
import { QuickSearch } from "./QuickSearch";
import { stampedKey } from "../../test/stampedKey";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const deck = makeItem({ id: "deck", name: "Deck", description: "Shuffles cards", repo: "ada/deck" });
const lint = makeItem({ id: "lint", name: "Lint", description: "Checks style", repo: "ada/lint" });

type Pending = { query: { search: string; kind: string; pageSize: number }; resolve: (items: CatalogItem[]) => void; reject: (failure: string) => void };

/** A catalog whose answers the test releases one by one. */
function mount() {
  const pending: Pending[] = [];
  const host = hostServices({
    query_catalog: (args) =>
      new Promise((resolve, reject) =>
        pending.push({
          query: args.query as Pending["query"],
          resolve: (items) => resolve({ items, total: items.length, page: 0, pageSize: 6 }),
          reject,
        }),
      ),
  });
  const onClose = vi.fn();
  const onSelectTool = vi.fn();
  const onNavigate = vi.fn();
  const commits = { count: 0 };
  render(
    <ServicesProvider services={host.services}>
      <Profiler id="quick-search" onRender={() => (commits.count += 1)}>
        <QuickSearch onClose={onClose} onSelectTool={onSelectTool} onNavigate={onNavigate} />
      </Profiler>
    </ServicesProvider>,
  );
  const input = screen.getByRole("searchbox");
  const type = (text: string) => fireEvent.input(input, { target: { value: text } });
  const key = (name: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(input, { key: name, ...init });
  const settle = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
  const rows = () => screen.queryAllByRole("option").map((row) => row.querySelector(".quick-row-name")?.textContent);
  const highlighted = () => screen.queryAllByRole("option").find((row) => row.getAttribute("aria-selected") === "true")?.querySelector(".quick-row-name")?.textContent;
  return { pending, onClose, onSelectTool, onNavigate, type, key, settle, rows, highlighted, commits };
}

describe("QuickSearch", () => {
  it("searches 150 ms after the last key, with the current filters", async () => {
    const view = mount();
    await view.settle();
    expect(view.pending.map((p) => p.query.search)).toEqual([""]);
    view.type("de");
    await view.settle(100);
    view.type("dec");
    await view.settle(149);
    expect(view.pending).toHaveLength(1);
    await view.settle(1);
    expect(view.pending.map((p) => p.query.search)).toEqual(["", "dec"]);
    expect(view.pending[1].query).toMatchObject({ kind: "all", pageSize: 6 });
    fireEvent.click(screen.getByRole("button", { name: "Skills" }));
    await view.settle(150);
    expect(view.pending[2].query).toMatchObject({ search: "dec", kind: "skill" });
  });

  it("waits for a pause in the typing on the keys' clock: a key that arrived late holds the search back as long", async () => {
    const view = mount();
    await view.settle();
    const now = performance.now();
    stampedKey(now);
    view.type("d");
    stampedKey(now - 300);
    view.type("de");
    await view.settle(449);
    expect(view.pending).toHaveLength(1);
    await view.settle(1);
    expect(view.pending.map((p) => p.query.search)).toEqual(["", "de"]);
    // A key that arrives on time brings the pause back to 150 ms.
    stampedKey(performance.now());
    view.type("dec");
    await view.settle(150);
    expect(view.pending.map((p) => p.query.search)).toEqual(["", "de", "dec"]);
  });

  it("never shows a stale answer, even when it arrives last", async () => {
    const view = mount();
    await view.settle();
    view.type("zz");
    await view.settle(150);
    view.type("zzz");
    await view.settle(150);
    await act(async () => view.pending[2].resolve([lint]));
    await act(async () => view.pending[1].resolve([deck]));
    await act(async () => view.pending[0].resolve([deck]));
    expect(view.rows()).toEqual(["Lint"]);
    view.type("zz");
    expect(view.rows()).toEqual([]);
    expect(screen.getByRole("status").textContent).toBe("Searching the marketplace…");
  });

  // On a busy machine a render between keys holds the next ones back: the field alone follows the keys.
  it("renders nothing for a key but the first after a pause, which only takes the list's answer away", async () => {
    const view = mount();
    await view.settle();
    await act(async () => view.pending[0].resolve([deck]));
    expect(view.rows()).toContain("Deck");
    const before = view.commits.count;
    view.type("d");
    expect(view.rows()).toEqual([]);
    expect(view.commits.count - before).toBe(1);
    // Nor does anything else touch the document: not even the field's own attributes.
    const changes = new MutationObserver(() => undefined);
    changes.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    view.type("de");
    view.type("dec");
    expect(changes.takeRecords().map((record) => `${(record.target as Element).className}.${record.attributeName ?? record.type}`)).toEqual([]);
    changes.disconnect();
    await view.settle(100);
    expect(view.commits.count - before).toBe(1);
    await view.settle(50);
    expect(view.pending.map((p) => p.query.search)).toEqual(["", "dec"]);
    await act(async () => view.pending[1].resolve([deck]));
    expect(view.rows()).toEqual(["Deck"]);
  });

  it("Enter before the list answers the keys opens the first page matching the field", async () => {
    const view = mount();
    await view.settle();
    await act(async () => view.pending[0].resolve([deck]));
    view.type("fav");
    view.key("Enter");
    expect(view.onNavigate).toHaveBeenCalledWith("favorites");
    expect(view.onSelectTool).not.toHaveBeenCalled();
  });

  it("wraps the highlight with the arrows and opens the highlighted entry with Enter", async () => {
    const view = mount();
    await view.settle();
    await act(async () => view.pending[0].resolve([deck, lint]));
    expect(view.rows()).toEqual(["Connected agents", "Favorites", "Installed tools", "Help & support", "Messages", "People", "Deck", "Lint"]);
    expect(view.highlighted()).toBe("Connected agents");
    view.key("ArrowUp");
    expect(view.highlighted()).toBe("Lint");
    view.key("ArrowDown");
    expect(view.highlighted()).toBe("Connected agents");
    view.key("ArrowUp");
    view.key("ArrowDown", { isComposing: true });
    view.key("Enter", { isComposing: true });
    expect(view.onSelectTool).not.toHaveBeenCalled();
    view.key("Enter");
    expect(view.onClose).toHaveBeenCalledTimes(1);
    expect(view.onSelectTool).toHaveBeenCalledWith(lint);
  });

  it.each([
    ["Skills", []],
    ["Ready to install", []],
    ["Favorites", []],
    ["All", ["Favorites"]],
  ])("shows page entries only with the initial filters (%s)", async (chip, pages) => {
    const view = mount();
    view.type("fav");
    await view.settle(150);
    await act(async () => view.pending.at(-1)!.resolve([]));
    expect(view.rows()).toEqual(["Favorites"]);
    fireEvent.click(screen.getByRole("button", { name: chip }));
    await view.settle(150);
    await act(async () => view.pending.at(-1)!.resolve([]));
    expect(view.rows()).toEqual(pages);
  });

  it("reports a failure and runs again on Try again", async () => {
    const view = mount();
    await view.settle();
    await act(async () => view.pending[0].reject("catalog offline"));
    expect(screen.getByRole("alert").textContent).toContain("Search could not finish");
    expect(screen.getByText("catalog offline")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await view.settle();
    await act(async () => view.pending[1].resolve([deck]));
    expect(view.rows()).toContain("Deck");
  });

  it.each([
    ["results", (view: ReturnType<typeof mount>) => view.pending[0].resolve([deck, lint])],
    ["a failure", (view: ReturnType<typeof mount>) => view.pending[0].reject("catalog offline")],
    ["no matches", (view: ReturnType<typeof mount>) => view.pending[0].resolve([])],
    ["a pending search", () => undefined],
  ])("shows %s with the list box holding only grouped options", async (_, answer) => {
    const view = mount();
    view.type("zq");
    await view.settle(150);
    await act(async () => answer(view));
    vi.useRealTimers();
    expect(await seriousViolations()).toEqual([]);
    const list = screen.getByRole("listbox", { name: "Results" });
    expect(screen.getByRole("searchbox")).toHaveAttribute("aria-controls", list.id);
    expect(list.querySelectorAll('[role="status"], [role="alert"], button')).toHaveLength(0);
  });

  it("names the highlighted row as the active descendant of the input", async () => {
    const view = mount();
    await view.settle();
    await act(async () => view.pending[0].resolve([deck]));
    view.key("ArrowUp");
    const active = document.getElementById(screen.getByRole("searchbox").getAttribute("aria-activedescendant")!);
    expect(active).toHaveAttribute("aria-selected", "true");
    expect(active?.querySelector(".quick-row-name")?.textContent).toBe("Deck");
    expect(screen.getByRole("group", { name: "From the marketplace" })).toContainElement(active);
  });

  it("closes 120 ms after Escape, once", async () => {
    const view = mount();
    view.key("Escape");
    view.key("Escape");
    await view.settle(119);
    expect(view.onClose).not.toHaveBeenCalled();
    await view.settle(1);
    expect(view.onClose).toHaveBeenCalledTimes(1);
  });
});
