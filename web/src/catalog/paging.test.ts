import { afterEach, expect, test } from "vitest";
import { catalogSize, typeCounts } from "./paging";

afterEach(() => typeCounts.clear());

test("the catalog's size is the live catalog's own count once Browse showed it, the local one before", () => {
  expect(catalogSize(11_048)).toBe("11,048");
  typeCounts.set("live:skill", { value: 5_254, capped: false });
  expect(catalogSize(11_048)).toBe("11,048");
  typeCounts.set("live:all", { value: 5_943, capped: false });
  expect(catalogSize(11_048)).toBe("5,943");
});
