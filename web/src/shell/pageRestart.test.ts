import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { CatalogItem, CatalogQuery } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import { DEFAULT_QUERY, type DetailSection, type ViewId } from "../navigation/views";
import { makeItem } from "../test/fixtures";
import { kept, startKeptForTests } from "../restart/kept";
import { SearchText } from "../navigation/searchText";
import { SEARCH_DEBOUNCE_MS } from "../navigation/useCatalogQuery";
import { readQueue } from "../queue/keptQueue";
import { readPlace, restartNotice, usePageRestart } from "./pageRestart";

const item = makeItem({ id: "quv-live:kit_tool", name: "Kit Tool", repo: "owner/kit", source: "https://github.com/owner/kit" });
const sheet = makeItem({ id: "quv-live:deck", name: "Deck", source: "https://clawhub.ai/deck" });
const known = new Map([item, sheet].map((entry) => [entry.id, entry]));
const ref = (entry: CatalogItem) => ({ id: entry.id, name: entry.name });
const searched: CatalogQuery = { ...DEFAULT_QUERY, search: "skill vetter", kind: "skill", onlyReady: true };

const placeNow = () => JSON.parse(sessionStorage.getItem("quv.desktop.kept.place") ?? "null") as unknown;

type Props = { view: ViewId; subTab?: string; detail: CatalogItem | null; detailTab?: DetailSection; sheet?: CatalogItem | null; queueOpen?: boolean; browse?: CatalogQuery; ready: boolean };

/** A page that starts after one that kept `before` (a place, and dialogs open by name). */
function mount(options: { restarted: boolean; before?: { place?: unknown; open?: string[] }; view?: ViewId; ready?: boolean }) {
  startKeptForTests(false);
  if (options.before?.place !== undefined) kept().keep("place", options.before.place);
  options.before?.open?.forEach((name, index) => kept().keepOpen(`d${index}`, name));
  startKeptForTests(options.restarted);
  const calls = {
    navigate: vi.fn(),
    selectSubTab: vi.fn(),
    openDetail: vi.fn(),
    setDetailTab: vi.fn(),
    openItem: vi.fn(),
    openQueue: vi.fn(),
    searchBrowse: vi.fn(),
    showToast: vi.fn(),
    item: vi.fn(async (id: string) => known.get(id)),
  };
  const initialProps: Props = { view: options.view ?? "library", detail: null, ready: options.ready ?? true };
  // The search field, which holds the query's text unless a test types into it.
  const field = new SearchText();
  const hook = renderHook(
    (props: Props) => {
      if (props.browse) field.set(props.browse.search);
      return usePageRestart({ restarted: options.restarted, subTab: undefined, detailTab: "overview", sheet: null, queueOpen: false, browse: DEFAULT_QUERY, searchText: field, ...props, ...calls });
    },
    { initialProps },
  );
  return { ...hook, ...calls, field };
}

beforeEach(() => sessionStorage.clear());

describe("a page the window started again", () => {
  it.each([
    ["a whole place", { view: "settings", subTab: "agents", detail: { id: "quv-live:a", name: "A" }, detailTab: "files" }, { view: "settings", subTab: "agents", detail: { id: "quv-live:a", name: "A" }, detailTab: "files" }, []],
    ["the sheet and a search", { view: "library", sheet: ref(sheet), browse: searched }, { view: "library", sheet: ref(sheet), browse: searched }, []],
    ["a sheet without a name", { view: "library", sheet: { id: "quv-live:deck" } }, { view: "library" }, ["quv-live:deck"]],
    ["a sheet of another kind", { view: "library", sheet: [ref(sheet)] }, { view: "library" }, ["Tool page"]],
    ["an item page as a bare id", { view: "library", detail: "quv-live:a" }, { view: "library" }, ["Tool page"]],
    ["an item page with a null name", { view: "library", detail: { id: "quv-live:a", name: null } }, { view: "library" }, ["quv-live:a"]],
    ["a tab of no item page", { view: "library", detailTab: "files" }, { view: "library" }, ["Tool page · Files"]],
    ["a tab no item page has", { view: "library", detail: ref(item), detailTab: "readme" }, { view: "library", detail: ref(item) }, ["Kit Tool · Tab"]],
    ["a page number as text", { view: "library", browse: { ...searched, page: "2" } }, { view: "library" }, ["Search"]],
    ["a page far beyond any catalog", { view: "library", browse: { ...searched, page: 1e12 } }, { view: "library" }, ["Search"]],
    ["a search longer than the field takes", { view: "library", browse: { ...searched, search: "x".repeat(5000) } }, { view: "library" }, ["Search"]],
    ["an order the catalog does not have", { view: "library", browse: { ...searched, sort: "random" } }, { view: "library" }, ["Search"]],
    ["a query without fields", { view: "library", browse: {} }, { view: "library" }, ["Search"]],
    ["a sub-tab of another view", { view: "community", subTab: "agents" }, { view: "community" }, ["Community"]],
    ["a section Settings does not have", { view: "settings", subTab: 7 }, { view: "settings" }, ["Settings"]],
    ["the open queue", { view: "library", queue: true }, { view: "library", queue: true }, []],
    ["an open queue as text", { view: "library", queue: "yes" }, { view: "library" }, ["Install queue"]],
    ["a view that does not exist", { view: "nowhere", subTab: "today" }, null, ["Where you were"]],
    ["a view inherited by every object", { view: "__proto__" }, null, ["Where you were"]],
    ["a text where a place was", "library", null, ["Where you were"]],
    ["an array where a place was", [{ view: "library" }], null, ["Where you were"]],
    ["null", null, null, ["Where you were"]],
    ["nothing at all", undefined, null, []],
  ])("reads %s, leaving out and naming what it cannot", (_, saved, read, lost) => {
    startKeptForTests(true);
    expect(readPlace(saved)).toEqual(read);
    expect(kept().lostSoFar()).toEqual(lost);
  });

  it.each([
    ["en", [], "The page stopped and was started again."],
    ["tr", [], "Sayfa durdu ve yeniden başlatıldı."],
    ["en", ["New topic"], "The page stopped and was started again. “New topic” was closed."],
    ["tr", ["Yeni konu"], "Sayfa durdu ve yeniden başlatıldı. “Yeni konu” kapatıldı."],
    ["en", ["Quick search", "Install queue"], "The page stopped and was started again. “Quick search” and “Install queue” were closed."],
    ["tr", ["Hızlı arama", "Kurulum kuyruğu"], "Sayfa durdu ve yeniden başlatıldı. “Hızlı arama” ve “Kurulum kuyruğu” kapatıldı."],
  ] as const)("says so in %s, naming what it closed: %j", (language, closed, text) => {
    LanguageStore.setLanguage(language);
    expect(restartNotice(closed)).toBe(text);
  });

  it.each([
    ["en", "the open queue kept as text", "The page stopped and was started again. “Install queue” was closed."],
    ["tr", "the open queue kept as text", "Sayfa durdu ve yeniden başlatıldı. “Kurulum kuyruğu” kapatıldı."],
    ["en", "the queue's jobs kept as no list", "The page stopped and was started again. “Install queue” was closed."],
    ["tr", "the queue's jobs kept as no list", "Sayfa durdu ve yeniden başlatıldı. “Kurulum kuyruğu” kapatıldı."],
  ] as const)("names the install queue on its line in %s when %s cannot come back", (language, what, line) => {
    LanguageStore.setLanguage(language);
    const openQueue = what === "the open queue kept as text";
    const page = mount({ restarted: true, before: { place: openQueue ? { view: "library", queue: "yes" } : { view: "library" } } });
    if (!openQueue) act(() => void readQueue({ jobs: "deck" }));
    expect(page.showToast).toHaveBeenLastCalledWith(line);
  });

  it("says so once, naming the dialogs that were open and cannot come back", () => {
    const page = mount({ restarted: true, before: { open: ["Sign in to QUV skills"] } });
    page.rerender({ view: "library", detail: null, ready: true });
    expect(page.showToast).toHaveBeenCalledTimes(1);
    expect(page.showToast).toHaveBeenCalledWith("The page stopped and was started again. “Sign in to QUV skills” was closed.");
  });

  it("goes back to the view, then its section held in view, Browse's query and the item page, then the sheet over it", async () => {
    const before = { view: "settings", subTab: "installed", detail: ref(item), sheet: ref(sheet), browse: searched };
    const page = mount({ restarted: true, before: { place: before }, ready: false });
    expect(page.navigate).not.toHaveBeenCalled();

    page.rerender({ view: "library", detail: null, ready: true });
    expect(page.navigate).toHaveBeenCalledWith("settings");
    page.rerender({ view: "library", subTab: "today", detail: null, ready: true });
    expect(page.navigate).toHaveBeenCalledTimes(1);

    // The section above shows first, as the page lays itself out; the kept place stays meanwhile.
    page.rerender({ view: "settings", subTab: "general", detail: null, ready: true });
    expect(page.selectSubTab).toHaveBeenCalledWith("settings", "installed", true);
    expect(page.searchBrowse).toHaveBeenCalledWith(searched);
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(item));
    expect(page.openItem).not.toHaveBeenCalled();
    page.rerender({ view: "settings", subTab: "reports", detail: null, ready: true });
    expect(placeNow()).toEqual(before);

    page.rerender({ view: "settings", subTab: "installed", detail: item, ready: true });
    await vi.waitFor(() => expect(page.openItem).toHaveBeenCalledWith(sheet));
    expect(page.setDetailTab).not.toHaveBeenCalled();
    expect(placeNow()).toEqual(before);
    // From then on the page keeps where it is.
    page.rerender({ view: "settings", subTab: "installed", detail: item, sheet, browse: searched, ready: true });
    expect(placeNow()).toEqual(before);
    page.rerender({ view: "settings", subTab: "activity", detail: null, sheet: null, browse: searched, ready: true });
    expect(placeNow()).toEqual({ view: "settings", subTab: "activity", browse: searched });
  });

  it("the render that ends the way back keeps nothing of the place before it", () => {
    const page = mount({ restarted: true, before: { place: { view: "settings", subTab: "installed" } } });
    page.rerender({ view: "settings", subTab: "general", detail: null, ready: true });
    expect(page.selectSubTab).toHaveBeenCalledWith("settings", "installed", true);
    expect(placeNow()).toEqual({ view: "settings", subTab: "installed" });
  });

  it.each([
    ["files", "files", []],
    ["source", "source", []],
    ["releases", "releases", []],
  ] as const)("comes back on the item page's %s tab", async (tab, chosen, lost) => {
    const page = mount({ restarted: true, before: { place: { view: "library", detail: ref(item), detailTab: tab } } });
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(item));
    page.rerender({ view: "library", detail: item, ready: true });
    if (chosen) expect(page.setDetailTab).toHaveBeenCalledWith(chosen);
    expect(kept().lostSoFar()).toEqual(lost);
    // And keeps it, once there, for a next start.
    page.rerender({ view: "library", detail: item, detailTab: tab, ready: true });
    expect(placeNow()).toEqual({ view: "library", detail: ref(item), detailTab: tab });
  });

  it("names a tab the tool's page does not have, and comes back on its first", async () => {
    const page = mount({ restarted: true, before: { place: { view: "library", detail: ref(sheet), detailTab: "commits" } } });
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(sheet));
    page.rerender({ view: "library", detail: sheet, ready: true });
    expect(page.setDetailTab).not.toHaveBeenCalled();
    expect(page.showToast).toHaveBeenLastCalledWith("The page stopped and was started again. “Deck · Commits” was closed.");
  });

  it("opens the install queue's sheet again once the rest is back, and keeps it while it is open", async () => {
    const page = mount({ restarted: true, before: { place: { view: "library", detail: ref(item), queue: true } } });
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(item));
    expect(page.openQueue).not.toHaveBeenCalled();
    page.rerender({ view: "library", detail: item, ready: true });
    expect(page.openQueue).toHaveBeenCalledTimes(1);
    page.rerender({ view: "library", detail: item, queueOpen: true, ready: true });
    expect(placeNow()).toEqual({ view: "library", detail: ref(item), queue: true });
    page.rerender({ view: "library", detail: item, queueOpen: false, ready: true });
    expect(placeNow()).toEqual({ view: "library", detail: ref(item) });
  });

  it("keeps the item page's tab only while it is not the first", () => {
    const page = mount({ restarted: false });
    page.rerender({ view: "library", detail: item, detailTab: "overview", ready: true });
    expect(placeNow()).toEqual({ view: "library", detail: ref(item) });
    page.rerender({ view: "library", detail: item, detailTab: "source", ready: true });
    expect(placeNow()).toEqual({ view: "library", detail: ref(item), detailTab: "source" });
    page.rerender({ view: "library", detail: null, detailTab: "source", ready: true });
    expect(placeNow()).toEqual({ view: "library" });
  });

  it("a sheet whose tool can no longer be found is named, and the rest comes back", async () => {
    const page = mount({ restarted: true, before: { place: { view: "library", detail: ref(item), sheet: { id: "quv-live:gone", name: "Gone Tool" } } } });
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(item));
    page.rerender({ view: "library", detail: item, ready: true });
    await vi.waitFor(() => expect(page.showToast).toHaveBeenLastCalledWith("The page stopped and was started again. “Gone Tool” was closed."));
    expect(page.openItem).not.toHaveBeenCalled();
  });

  it("an item page that can no longer be found is named as closed, and the sheet still comes back", async () => {
    const page = mount({ restarted: true, before: { place: { view: "library", detail: { id: "quv-live:gone", name: "Gone Tool" }, sheet: ref(sheet) } } });
    await vi.waitFor(() => expect(page.openItem).toHaveBeenCalledWith(sheet));
    expect(page.openDetail).not.toHaveBeenCalled();
    expect(page.navigate).not.toHaveBeenCalled();
    expect(page.showToast).toHaveBeenLastCalledWith("The page stopped and was started again. “Gone Tool” was closed.");
  });

  it("keeps a search typed into the field once typing pauses, before its answer reaches the query, and nothing per key", () => {
    vi.useFakeTimers();
    try {
      const page = mount({ restarted: false });
      page.rerender({ view: "library", detail: null, browse: searched, ready: true });
      vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
      const writes = vi.spyOn(Storage.prototype, "setItem");
      page.field.type("skill vet");
      page.field.type("skill vetting");
      expect(writes).not.toHaveBeenCalled();
      vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
      expect(placeNow()).toEqual({ view: "library", browse: { ...searched, search: "skill vetting" } });
      writes.mockRestore();
    } finally {
      vi.useRealTimers();
    }
  });

  it("a plain start says nothing, goes nowhere, forgets the place before and keeps where the workspace is", () => {
    const page = mount({ restarted: false, before: { place: { view: "settings" } } });
    expect(placeNow()).toEqual({ view: "library" });
    page.rerender({ view: "explore", subTab: "bundles", detail: item, ready: true });
    expect(page.showToast).not.toHaveBeenCalled();
    expect(page.navigate).not.toHaveBeenCalled();
    expect(page.selectSubTab).not.toHaveBeenCalled();
    expect(placeNow()).toEqual({ view: "explore", subTab: "bundles", detail: ref(item) });
  });
});
