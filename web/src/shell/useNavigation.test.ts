import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { makeItem } from "../test/fixtures";
import { nextFrame } from "../test/nextFrame";
import { useNavigation, usePlace } from "./useNavigation";

afterEach(() => {
  document.body.innerHTML = "";
});

function mountNavigation() {
  const enterCatalog = vi.fn();
  const openItem = vi.fn();
  const setQuickSearch = vi.fn();
  const updateExperience = vi.fn();
  const sheetFocus = { current: null as Element | null };
  const hook = renderHook(() => {
    const place = usePlace();
    const navigation = useNavigation({ place, reducedMotion: true, updateExperience, enterCatalog, openItem, sheetFocus, setQuickSearch, shown: true, shownPage: 0 });
    return { place, navigation };
  });
  return { ...hook, enterCatalog, openItem, setQuickSearch, sheetFocus };
}

describe("navigation", () => {
  it.each([
    ["agents", { view: "settings", settingsFocus: "agents" }, { kind: "all", favoritesOnly: false }],
    ["favorites", { view: "library", settingsFocus: null }, { kind: "all", favoritesOnly: true }],
    ["mcp", { view: "library", settingsFocus: null }, { kind: "mcp", favoritesOnly: false }],
    ["messages", { view: "community", subTabs: { community: "messages" } }, { kind: "all", favoritesOnly: false }],
  ])("%s leads to its view and enters Browse with its filters", (asked, place, catalog) => {
    const nav = mountNavigation();
    act(() => nav.result.current.navigation.navigate(asked, { tag: "git" }));
    expect(nav.result.current.place).toMatchObject(place);
    expect(nav.enterCatalog).toHaveBeenCalledWith(catalog, { tag: "git" });
    expect(nav.openItem).toHaveBeenCalledWith(null);
    expect(nav.setQuickSearch).toHaveBeenCalledWith(false);
  });

  it("closes an area back to the last tab, and a tab from an area is a navigation", () => {
    const nav = mountNavigation();
    act(() => nav.result.current.navigation.switchTab("benchmark"));
    expect(nav.enterCatalog).not.toHaveBeenCalled();
    act(() => nav.result.current.navigation.navigate("settings"));
    act(() => nav.result.current.navigation.closeArea());
    expect(nav.result.current.place.view).toBe("benchmark");
    act(() => nav.result.current.navigation.navigate("support"));
    act(() => nav.result.current.navigation.switchTab("explore"));
    expect(nav.result.current.place.view).toBe("explore");
    expect(nav.enterCatalog).toHaveBeenCalledTimes(4);
  });

  it("gives the focus back to what opened the item page when it closes", async () => {
    const nav = mountNavigation();
    const opener = document.body.appendChild(document.createElement("button"));
    nav.sheetFocus.current = opener;
    act(() => nav.result.current.navigation.openDetail(makeItem({ id: "skill:a" })));
    expect(nav.result.current.place).toMatchObject({ detailItem: { id: "skill:a" }, detailTab: "overview" });
    act(() => nav.result.current.place.setDetailTab("files"));
    act(() => nav.result.current.navigation.openDetail(makeItem({ id: "skill:a" })));
    expect(nav.result.current.place.detailTab).toBe("files");
    act(() => nav.result.current.navigation.closeDetail());
    expect(nav.result.current.place.detailItem).toBeNull();
    await nextFrame();
    expect(document.activeElement).toBe(opener);
  });
});
