import { afterEach, expect, test, vi } from "vitest";
import type { CatalogPage, CatalogQuery } from "../bridge/types";
import { DEFAULT_QUERY } from "../navigation/views";
import { askKindCounts } from "./paging";
import { catalogSize, typeCounts } from "../navigation/catalogCounts";

afterEach(() => typeCounts.clear());

test("the catalog's size is the live catalog's own count once Browse showed it, the local one before", () => {
  expect(catalogSize(11_048)).toBe("11,048");
  typeCounts.set("live:skill", { value: 5_254, capped: false });
  expect(catalogSize(11_048)).toBe("11,048");
  typeCounts.set("live:all", { value: 5_943, capped: false });
  expect(catalogSize(11_048)).toBe("5,943");
});

test("the live kinds are counted once beside the first unfiltered page; a local answer counts nothing", async () => {
  const totals: Record<string, number> = { skill: 5_270, mcp: 673 };
  const query = vi.fn(async (asked: CatalogQuery): Promise<CatalogPage> => ({ items: [], total: totals[asked.kind], page: 0, pageSize: 24, origin: asked.kind === "mcp" ? "local" : "live" }));
  const counted = vi.fn();
  askKindCounts(query, DEFAULT_QUERY, counted);
  askKindCounts(query, DEFAULT_QUERY, counted);
  await vi.waitFor(() => expect(counted).toHaveBeenCalledTimes(1));
  expect(query.mock.calls.map(([asked]) => asked.kind)).toEqual(["skill", "mcp"]);
  expect(typeCounts.get("live:skill")).toEqual({ value: 5_270, capped: false });
  expect(typeCounts.has("live:mcp")).toBe(false);
  totals.mcp = 673;
  query.mockImplementation(async (asked) => ({ items: [], total: totals[asked.kind], page: 0, pageSize: 24, origin: "live" }));
  askKindCounts(query, DEFAULT_QUERY, counted);
  await vi.waitFor(() => expect(typeCounts.get("live:mcp")).toEqual({ value: 673, capped: false }));
  expect(query).toHaveBeenCalledTimes(3);
});
