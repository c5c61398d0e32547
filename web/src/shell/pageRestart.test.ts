import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { CatalogItem } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import type { ViewId } from "../navigation/views";
import { readPlace, restartNotice, takeRestartMarks, usePageRestart } from "./pageRestart";

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return { getItem: (key: string) => values.get(key) ?? null, setItem: (key: string, value: string) => void values.set(key, value), values };
}

function windowAt(address: string) {
  const replaced: string[] = [];
  const win = { location: { href: address }, history: { state: null, replaceState: (_: unknown, __: string, url: string) => replaced.push(url) } };
  return { win: win as unknown as Window, replaced };
}

const item = { id: "quv-live:kit_tool", name: "Kit Tool" } as CatalogItem;

function mount(options: { restarted: boolean; saved?: unknown; view?: ViewId; ready?: boolean }) {
  const storage = memoryStorage(options.saved === undefined ? {} : { "quv.desktop.place": JSON.stringify(options.saved) });
  const calls = { navigate: vi.fn(), selectSubTab: vi.fn(), openDetail: vi.fn(), showToast: vi.fn(), item: vi.fn(async () => item) };
  type Props = { view: ViewId; subTab?: string; detail: CatalogItem | null; ready: boolean };
  const initialProps: Props = { view: options.view ?? "library", detail: null, ready: options.ready ?? true };
  const hook = renderHook((props: Props) => usePageRestart({ restarted: options.restarted, subTab: undefined, ...props, ...calls, storage }), {
    initialProps,
  });
  return { ...hook, ...calls, storage };
}

describe("a page the window started again", () => {
  it.each([
    ["app://localhost/index.html?restarted", true, 0, "/index.html"],
    ["app://localhost/index.html?restarted&x=1#top", true, 0, "/index.html?x=1#top"],
    ["app://localhost/index.html?restarted&closing=2", true, 2, "/index.html"],
    ["app://localhost/index.html?restarted&closing=-1&x=1", true, 0, "/index.html?x=1"],
    ["app://localhost/index.html?restarted&closing=many", true, 0, "/index.html"],
    ["app://localhost/index.html?closing=2", false, 0, null],
    ["app://localhost/index.html", false, 0, null],
  ])("%s is marked %s, with a close waiting for %i installs, and leaves the marks behind", (address, restarted, closingInstalls, left) => {
    const { win, replaced } = windowAt(address);
    expect(takeRestartMarks(win)).toEqual({ restarted, closingInstalls });
    expect(replaced).toEqual(left === null ? [] : [left]);
  });

  it.each([
    [{ view: "settings", subTab: "agents", detail: "quv-live:a" }, { view: "settings", subTab: "agents", detail: "quv-live:a" }],
    [{ view: "community", subTab: "agents" }, { view: "community" }],
    [{ view: "nowhere", subTab: "today" }, null],
    [{ view: "__proto__" }, null],
    ["library", null],
    [null, null],
  ])("reads the place %j as %j", (saved, read) => {
    expect(readPlace(memoryStorage({ "quv.desktop.place": JSON.stringify(saved) }))).toEqual(read);
  });

  it("reads an unreadable place as none", () => {
    expect(readPlace(memoryStorage({ "quv.desktop.place": "{" }))).toBeNull();
  });

  it.each([
    ["en", "The page stopped and was started again."],
    ["tr", "Sayfa durdu ve yeniden başlatıldı."],
  ] as const)("says so once in %s", (language, text) => {
    LanguageStore.setLanguage(language);
    const page = mount({ restarted: true });
    page.rerender({ view: "library", detail: null, ready: true });
    expect(page.showToast).toHaveBeenCalledTimes(1);
    expect(page.showToast).toHaveBeenCalledWith(text);
    expect(restartNotice()).toBe(text);
    LanguageStore.setLanguage("en");
  });

  it("goes back to the view, then its sub-tab and the item page, keeping the place meanwhile", async () => {
    const page = mount({ restarted: true, saved: { view: "settings", subTab: "agents", detail: item.id }, ready: false });
    expect(page.navigate).not.toHaveBeenCalled();

    page.rerender({ view: "library", detail: null, ready: true });
    expect(page.navigate).toHaveBeenCalledWith("settings");
    // The new page's own first place does not replace the one it goes back to.
    expect(JSON.parse(page.storage.values.get("quv.desktop.place")!)).toEqual({ view: "settings", subTab: "agents", detail: item.id });
    page.rerender({ view: "library", detail: null, ready: true });
    expect(page.navigate).toHaveBeenCalledTimes(1);

    page.rerender({ view: "settings", subTab: "general", detail: null, ready: true });
    expect(page.selectSubTab).toHaveBeenCalledWith("settings", "agents");
    await vi.waitFor(() => expect(page.openDetail).toHaveBeenCalledWith(item));
    expect(page.item).toHaveBeenCalledWith(item.id);
  });

  it("an item that can no longer be found leaves the page on its view", async () => {
    const page = mount({ restarted: true, saved: { view: "library", detail: "quv-live:gone" }, ready: false });
    page.item.mockRejectedValueOnce("Catalog entry was not found.");
    page.rerender({ view: "library", detail: null, ready: true });
    await vi.waitFor(() => expect(page.item).toHaveBeenCalled());
    expect(page.openDetail).not.toHaveBeenCalled();
    expect(page.navigate).not.toHaveBeenCalled();
  });

  it("a plain start says nothing, goes nowhere and keeps where the workspace is", () => {
    const page = mount({ restarted: false, saved: { view: "settings" } });
    page.rerender({ view: "explore", subTab: "bundles", detail: item, ready: true });
    expect(page.showToast).not.toHaveBeenCalled();
    expect(page.navigate).not.toHaveBeenCalled();
    expect(JSON.parse(page.storage.values.get("quv.desktop.place")!)).toEqual({ view: "explore", subTab: "bundles", detail: item.id });
  });
});
