import { describe, expect, it } from "vitest";
import type { NewsItem } from "./feed";
import { benchLine, headerPerson } from "./newsCard";

const item = (kind: string, author: NewsItem["author"]): NewsItem => ({ id: "1", kind, at: 1, author });

describe("the person in a news group's header", () => {
  it.each([
    ["duyuru", { name: "Ece" }, { shown: "profile", name: "Ece" }],
    ["skill", { name: "Ece", verified: true }, { shown: "none" }],
    ["mcp", { name: "Ece" }, { shown: "none" }],
    ["repo", { name: "Ece" }, { shown: "addedBy", name: "Ece" }],
    ["guncelleme", { name: "Ece", verified: false }, { shown: "addedBy", name: "Ece" }],
    ["repo", { name: "Ece", verified: true }, { shown: "profile", name: "Ece" }],
    ["urun", { name: "Ece" }, { shown: "profile", name: "Ece" }],
    ["duyuru", { name: "  " }, { shown: "none" }],
    ["duyuru", null, { shown: "none" }],
  ])("%s by %j", (kind, author, expected) => expect(headerPerson(item(kind, author))).toEqual(expected));
});

describe("the benchmark line", () => {
  it.each([
    [{ state: "olcum", before: 61.5, after: 70 }, { scores: "61.5 → 70", measured: true }],
    [{ state: "olcum", after: "70" }, { scores: "70", measured: true }],
    [{ state: "olcum", before: 61 }, { scores: "61", measured: false }],
    [{ state: "sirada", before: 61, after: 70 }, { scores: "61", measured: false }],
    [{ state: "sirada" }, { scores: null, measured: false }],
    [null, null],
  ])("%j", (bench, expected) => expect(benchLine(bench)).toEqual(expected));
});
