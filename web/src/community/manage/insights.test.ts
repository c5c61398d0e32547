import { describe, expect, it } from "vitest";
import { busiestHours, columnHeight, comparisonText, insightTiles, quietPeriod, rankedBars, SOURCE_WORDS, tileValueText, type InsightCounters } from "./insights";

const zero: InsightCounters = { views: 0, visitors: 0, joins: 0, leaves: 0, requests: 0, topics: 0, replies: 0, votes: 0, messages: 0 };

describe("insight tiles", () => {
  it("masks views and visitors only, and builds growth and activity", () => {
    const tiles = insightTiles({
      totals: { ...zero, views: null, visitors: -1, joins: 7, leaves: 2, topics: 1, replies: 2, votes: 3, messages: null },
      previous: { ...zero, views: 40, visitors: 10, joins: 3, leaves: 3 },
    });
    expect(tiles.map((tile) => [tile.key, tile.value, tile.previous])).toEqual([
      ["views", null, 40],
      ["visitors", null, 10],
      ["joins", 7, 3],
      ["growth", 5, 0],
      ["activity", 6, 0],
    ]);
    expect(tileValueText(tiles[0].value)).toBe("Fewer than 5");
    expect(comparisonText(tiles[0], 30)).toBeNull();
  });

  it.each([
    { value: 12, previous: 12, text: "No change vs the previous 30 days" },
    { value: 15, previous: 10, text: "+50% vs the previous 30 days" },
    { value: 5, previous: 10, text: "\u221250% vs the previous 30 days" },
    { value: 4, previous: 0, text: "+4 vs the previous 30 days" },
    { value: -3, previous: 2, text: "\u22125 vs the previous 30 days" },
    { value: null, previous: 2, text: null },
  ])("$value after $previous", ({ value, previous, text }) => {
    expect(comparisonText({ value, previous }, 30)).toBe(text);
  });

  it("sees a quiet period only when nothing at all was counted", () => {
    expect(quietPeriod(zero)).toBe(true);
    expect(quietPeriod({ ...zero, views: null })).toBe(false);
    expect(quietPeriod({ ...zero, messages: 1 })).toBe(false);
  });
});

describe("insight charts", () => {
  it("draws a masked day short against a floor of 5", () => {
    const days = [{ views: null }, { views: 2 }];
    expect(columnHeight(null, days)).toBe(0.5);
    expect(columnHeight(2, days)).toBe(0.4);
    expect(columnHeight(10, [{ views: 10 }, { views: 20 }])).toBe(0.5);
  });

  it("ranks known words, masked as 1, dropping zeros and unknown words", () => {
    const bars = rankedBars({ dizin: 8, arama: null, dis: 0, reklam: 50, dogrudan: 8 }, SOURCE_WORDS);
    expect(bars.map((bar) => [bar.label, bar.count, bar.masked, bar.share])).toEqual([
      ["Community directory", 8, false, 1],
      ["Direct", 8, false, 1],
      ["Search", 1, true, 0.125],
    ]);
    expect(rankedBars({}, SOURCE_WORDS)).toEqual([]);
  });

  it("names the three busiest hours, earlier first on ties", () => {
    const heat = Array.from({ length: 7 }, () => Array<number | null>(24).fill(0));
    heat[2][9] = 4;
    heat[0][21] = 4;
    heat[6][23] = 9;
    heat[1][0] = null;
    expect(busiestHours(heat)).toEqual(["Sunday 23:00", "Monday 21:00", "Wednesday 09:00"]);
    expect(busiestHours([[0, 0]])).toEqual([]);
  });
});
