import { describe, expect, test } from "vitest";
import { chartSearchPage, favoritesPage } from "../test/host-answers/catalog";
import { chartMarks } from "./chartMarks";

const picks = chartSearchPage.items.filter((item) => item.id.startsWith("quv-pick:"));
const placed = chartSearchPage.items.filter((item) => !item.id.startsWith("quv-pick:"));
const hostPlaces = chartSearchPage.places ?? [];

describe("chart marks", () => {
  test("the host's first page for a search leads with its staff picks, which it did not place", () => {
    expect(picks.length).toBeGreaterThan(0);
    expect(chartSearchPage.items.slice(0, picks.length)).toEqual(picks);
    expect(hostPlaces.slice(0, picks.length)).toEqual(picks.map(() => null));
  });

  test("a leading pick gets its mark and the places count from #1 at the first item the stars placed", () => {
    const marks = chartMarks(chartSearchPage);
    expect(marks.slice(0, picks.length)).toEqual(picks.map(() => "pick"));
    expect(marks.slice(picks.length)).toEqual(placed.map((_, index) => index + 1));
  });

  test("a row the host left out leaves its place empty: the rows after it keep the places their stars gave them", () => {
    const gone = picks.length + 2;
    const page = {
      ...chartSearchPage,
      items: chartSearchPage.items.filter((_, index) => index !== gone),
      places: hostPlaces.filter((_, index) => index !== gone),
    };
    const marks = chartMarks(page);
    expect(marks.slice(picks.length, picks.length + 4)).toEqual([1, 2, 4, 5]);
    expect(marks.at(-1)).toBe(placed.length);
  });

  test.each([
    ["the catalog of this computer", favoritesPage, 0],
    ["a later page of it", { ...favoritesPage, page: 2 }, 2],
    ["the browser preview, where a pick stands by its stars", { ...chartSearchPage, origin: undefined, places: undefined }, 0],
  ])("on %s every item has the place it stands at", (_case, page, pageNumber) => {
    expect(page.items.length).toBeGreaterThan(0);
    expect(chartMarks(page)).toEqual(page.items.map((_, index) => pageNumber * page.pageSize + index + 1));
  });

  test("a page of nothing has no marks", () => {
    expect(chartMarks({ ...favoritesPage, items: [] })).toEqual([]);
  });
});
