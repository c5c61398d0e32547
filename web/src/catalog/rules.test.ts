import { describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import type { CatalogItem, CatalogPage } from "../bridge/types";
import type { InstallJob } from "../queue/model";
import { cardInstallState } from "../queue/installState";
import { paging, resultCount } from "./paging";

const base: CatalogItem = { id: "deck", name: "Deck", description: "", type: "skill", author: "ada", repo: "ada/deck", source: "", tags: [], install: null, featured: false, category: "kod" };

describe("install button of a card", () => {
  const ready = { ...base, install: { kind: "skill", repo: "a/b" } };
  const job = (patch: Partial<InstallJob>): InstallJob => ({ id: "j", item: ready, agentId: "claude", status: "waiting", stage: "prepare", message: "", bytes: 0, total: null, ...patch });
  const installed = [{ id: "r", itemId: "deck", agentId: "claude" }];
  it.each([
    ["not installable", base, [], [], true, { state: "inspect", action: "open" }],
    ["installed", ready, installed, [], true, { state: "installed", action: "open" }],
    ["waiting", ready, installed, [job({})], true, { state: "queued", action: "queue" }],
    ["failed", ready, [], [job({ status: "error" })], true, { state: "failed", action: "queue" }],
    ["running with a size", ready, [], [job({ status: "running", bytes: 1, total: 3 })], true, { state: "installing", percent: 33, action: "queue" }],
    ["running without a size", ready, [], [job({ status: "running", bytes: 5 })], true, { state: "busy", action: "queue" }],
    ["done job counts as none", ready, [], [job({ status: "done" })], true, { state: "install", action: "install" }],
    ["in the preview", ready, [], [], false, { state: "install", action: "open" }],
  ] as const)("%s", (_name, item, records, jobs, canInstall, expected) => {
    const answer = cardInstallState(item, "claude", [...records], [...jobs], canInstall);
    expect(answer).toEqual(expected);
    // An unchanged answer is the same object again, so that the card showing it is not drawn again.
    if (!("percent" in expected)) expect(cardInstallState(item, "claude", [...records], [...jobs], canInstall)).toBe(answer);
  });
});

describe("paging and counts", () => {
  const page = (total: number, at: number, shown: number, patch: Partial<CatalogPage> = {}): CatalogPage => ({
    items: Array.from({ length: shown }, (_, i) => ({ ...base, id: `i${i}` })),
    total,
    page: at,
    pageSize: 40,
    ...patch,
  });

  it("reads the last of 85 results", () => {
    expect(paging(page(85, 2, 5), false)).toEqual({ show: true, range: "81–85 of 85", label: "Page 3 of 3", previous: true, next: false });
  });

  it("shows no pager for one page, and follows hasMore when the total is not exact", () => {
    expect(paging(page(30, 0, 30), false).show).toBe(false);
    expect(paging(page(40, 0, 40, { hasMore: true }), false)).toMatchObject({ show: true, range: "1–40", label: "Page 1", next: true });
    expect(paging(page(85, 1, 40), true)).toMatchObject({ previous: false, next: false });
  });

  it.each([
    ["en", page(10000, 0, 40, { totalCapped: true }), "10,000+ results"],
    ["en", page(1, 0, 1), "1 result"],
    ["tr", page(10000, 0, 40, { totalCapped: true }), "10.000+ sonuç"],
    ["tr", page(1234, 0, 40), "1.234 sonuç"],
  ] as const)("counts in %s: %s", (language, shown, text) => {
    LanguageStore.setLanguage(language);
    expect(resultCount(shown, true, false, "")).toBe(text);
  });

  it("says when results are loading or unavailable", () => {
    expect(resultCount(page(0, 0, 0), false, true, "")).toBe("Loading…");
    expect(resultCount(page(0, 0, 0), true, false, "boom")).toBe("Results unavailable");
  });
});
