import { describe, expect, test } from "vitest";
import { LanguageStore } from "./language";
import {
  countLabel,
  formatDayLabel,
  formatDecimal,
  formatIsoDay,
  formatMonthYear,
  formatNumber,
  formatPercent,
  formatRelative,
  formatRelativeIn,
  formatShortDate,
  formatSignedPercent,
  formatUsd,
} from "./format";
import { searchFold } from "./fold";


describe("language store", () => {
  test.each([
    ["tr", "tr"],
    ["TR", "en"],
    ["en", "en"],
    ["de", "en"],
    [null, "en"],
  ])("stored %s starts in %s", (stored, expected) => {
    if (stored === null) localStorage.removeItem("quv.desktop.language");
    else localStorage.setItem("quv.desktop.language", stored);
    LanguageStore.reloadForTests();
    expect(LanguageStore.language()).toBe(expected);
    localStorage.clear();
    LanguageStore.reloadForTests();
  });

  test("setLanguage writes storage, sets lang and notifies once", () => {
    const calls: string[] = [];
    const stop = LanguageStore.subscribe(() => calls.push(LanguageStore.language()));
    LanguageStore.setLanguage("tr");
    LanguageStore.setLanguage("tr");
    stop();
    LanguageStore.setLanguage("en");
    expect(calls).toEqual(["tr"]);
    expect(localStorage.getItem("quv.desktop.language")).toBe("en");
    expect(document.documentElement.lang).toBe("en");
  });

  test("a failed storage write still switches the language", () => {
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new Error("quota");
    };
    try {
      LanguageStore.setLanguage("tr");
      expect(LanguageStore.language()).toBe("tr");
    } finally {
      Storage.prototype.setItem = original;
    }
  });
});

describe("count labels", () => {
  test.each([
    ["en", 1, false, "1 favourite"],
    ["en", 3, false, "3 favourites"],
    ["en", 1, true, "1+ favourites"],
    ["en", 12345, false, "12,345 favourites"],
    ["tr", 1, false, "1 favori"],
    ["tr", 12345, true, "12.345+ favori"],
  ] as const)("%s %d plus=%s", (language, n, plus, expected) => {
    LanguageStore.setLanguage(language);
    expect(countLabel(n, ["favourite", "favourites"], "favori", plus)).toBe(expected);
  });
});

describe("number formatters", () => {
  test("formatters kept between calls still follow each call's options and language", () => {
    LanguageStore.setLanguage("en");
    const all = () => [formatDecimal(1.23456, 1), formatDecimal(1.23456, 3), formatPercent(12.345), formatPercent(12.345, 1)];
    expect(all()).toEqual(["1.2", "1.235", "12%", "12.3%"]);
    LanguageStore.setLanguage("tr");
    expect(all()).toEqual(["1,2", "1,235", "%12", "%12,3"]);
    LanguageStore.setLanguage("en");
    expect(all()).toEqual(["1.2", "1.235", "12%", "12.3%"]);
  });

  test("grouping follows the language", () => {
    expect(formatNumber(12345)).toBe("12,345");
    LanguageStore.setLanguage("tr");
    expect(formatNumber(12345)).toBe("12.345");
  });

  test("percent sign goes after in English and before in Turkish", () => {
    expect(formatPercent(40)).toBe("40%");
    LanguageStore.setLanguage("tr");
    expect(formatPercent(40)).toBe("%40");
  });

  test.each([
    [12.34, "+12.3%"],
    [-5, "\u22125.0%"],
    [0, "0.0%"],
  ])("signed percent of %d", (n, expected) => {
    expect(formatSignedPercent(n)).toBe(expected);
  });
});

describe("relative time", () => {
  const now = new Date("2026-06-15T12:00:00Z");
  const ago = (seconds: number) => new Date(now.getTime() - seconds * 1000);

  test("59 s is now, 60 s is one minute", () => {
    expect(formatRelative(ago(59), now)).toBe("now");
    expect(formatRelative(ago(60), now)).toBe("1 minute ago");
  });

  test("6 days 23 hours is a day count; exactly 7 days is the short date", () => {
    expect(formatRelative(ago(6 * 86400 + 23 * 3600), now)).toBe("7 days ago");
    expect(formatRelative(ago(7 * 86400), now)).toBe(formatShortDate(ago(7 * 86400)));
  });

  test("Turkish wording", () => {
    LanguageStore.setLanguage("tr");
    expect(formatRelative(ago(10), now)).toBe("şimdi");
    expect(formatRelative(ago(86400), now)).toBe("dün");
  });
});

describe("day labels", () => {
  test("yesterday across a month boundary", () => {
    expect(formatDayLabel(new Date(2026, 4, 31, 23, 0), new Date(2026, 5, 1, 8, 0))).toBe("Yesterday");
    LanguageStore.setLanguage("tr");
    expect(formatDayLabel(new Date(2026, 5, 1, 1), new Date(2026, 5, 1, 23))).toBe("Bugün");
  });

  test("another year shows the year", () => {
    expect(formatDayLabel(new Date(2025, 11, 3), new Date(2026, 0, 10))).toContain("2025");
    expect(formatDayLabel(new Date(2026, 0, 3), new Date(2026, 0, 10))).not.toContain("2026");
  });
});

describe("ISO days", () => {
  test.each([
    ["2026-03-01", "Mar 1"],
    ["2026-02-30", "2026-02-30"],
    ["yesterday", "yesterday"],
  ])("%s", (text, expected) => {
    expect(formatIsoDay(text)).toBe(expected);
  });
});

describe("formatters added for the page's hand-built texts", () => {
  test.each([
    ["en", 1234.5, "1,234.5", "2", "$12.50", "$25", "$25.00", "March 2025", "5 minutes ago", "yesterday"],
    ["tr", 1234.5, "1.234,5", "2", "$12,50", "$25", "$25,00", "Mart 2025", "5 dakika önce", "dün"],
  ] as const)("%s", (language, n, decimal, whole, price, wholePrice, estimate, month, minutes, day) => {
    LanguageStore.setLanguage(language);
    expect(formatDecimal(n, 1)).toBe(decimal);
    expect(formatDecimal(2, 1)).toBe(whole);
    expect(formatUsd(12.5)).toBe(price);
    expect(formatUsd(25)).toBe(wholePrice);
    expect(formatUsd(25, "always")).toBe(estimate);
    expect(formatMonthYear(new Date(2025, 2, 14))).toBe(month);
    expect(formatRelativeIn(-5, "minute")).toBe(minutes);
    expect(formatRelativeIn(-1, "day")).toBe(day);
    LanguageStore.setLanguage("en");
  });

  test("a number can be shown in another language than the page's", () => {
    expect(formatNumber(12345, "tr")).toBe("12.345");
    expect(formatNumber(12345)).toBe("12,345");
  });
});

test("search folding makes the four Turkish i forms match", () => {
  expect(["İstanbul", "Istanbul", "ıstanbul", "istanbul"].map(searchFold)).toEqual(Array(4).fill("istanbul"));
});
