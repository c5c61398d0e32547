import { describe, expect, it } from "vitest";
import foldTable from "../../../tests/fixtures/text/fold-for-matching.json";
import { foldForMatching } from "./foldForMatching";

// The host folds the same table, so both read the same texts alike.
describe("folding look-alikes before matching", () => {
  it.each(foldTable)("%j reads as %j", (text, folded) => {
    expect(foldForMatching(text)).toBe(folded);
  });
});
