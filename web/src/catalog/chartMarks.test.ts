import { describe, expect, test } from "vitest";
import { chartSearchPage, favoritesPage } from "../test/host-answers/catalog";
import { chartMarks } from "./chartMarks";

const picks = chartSearchPage.items.filter((item) => item.id.startsWith("quv-pick:"));
const placed = chartSearchPage.items.filter((item) => !item.id.startsWith("quv-pick:"));

describe("chart marks", () => {
  test("the host's first page for a search leads with its staff picks, which were not placed by stars", () => {
    expect(picks.length).toBeGreaterThan(0);
    expect(chartSearchPage.items.slice(0, picks.length)).toEqual(picks);
  });

  test("a leading pick gets its mark and the places count from #1 at the first item the stars placed", () => {
    const marks = chartMarks(chartSearchPage);
    expect(marks.slice(0, picks.length)).toEqual(picks.map(() => "pick"));
    expect(marks.slice(picks.length)).toEqual(placed.map((_, index) => index + 1));
  });

  test.each([
    ["a later page, where no pick leads", { ...chartSearchPage, page: 2 }, 2 * chartSearchPage.pageSize + 1],
    ["the catalog of this computer, where a pick stands by its stars", { ...chartSearchPage, origin: "offline" as const }, 1],
    ["the browser preview, which has no origin", { ...chartSearchPage, origin: undefined }, 1],
  ])("on %s every item has a place", (_case, page, first) => {
    expect(chartMarks(page)).toEqual(page.items.map((_, index) => first + index));
  });

  test("a page without picks is numbered straight; one of picks only has no place", () => {
    expect(chartMarks({ ...chartSearchPage, items: placed })).toEqual(placed.map((_, index) => index + 1));
    expect(chartMarks({ ...chartSearchPage, items: picks })).toEqual(picks.map(() => "pick"));
    expect(chartMarks({ ...favoritesPage, items: [] })).toEqual([]);
  });

  test("a pick further down the first page is placed by its stars", () => {
    const items = [placed[0], picks[0], ...placed.slice(1)];
    expect(chartMarks({ ...chartSearchPage, items })).toEqual(items.map((_, index) => index + 1));
  });
});
