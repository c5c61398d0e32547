import { describe, expect, it } from "vitest";
import { foldForMatching } from "./foldForMatching";

describe("folding look-alikes before matching", () => {
  it.each([
    ["Card 4111-1111.", "Card 4111-1111."],
    ["\u0664\u0661\u0660\u0669", "4109"],
    ["\u06f4\u06f9", "49"],
    ["\u096a\u0967", "41"],
    ["\uff14\uff10\uff45\uff56\uff49\uff4c\uff0e\uff43\uff4f\uff4d", "40evil.com"],
    ["\u{1D7D7}\u{1D7EC}", "90"],
    ["evil\u3002com", "evil.com"],
    ["\u00e7a\u011f \u00bd \u2167", "\u00e7a\u011f \u00bd \u2167"],
  ])("%j reads as %j", (text, folded) => {
    expect(foldForMatching(text)).toBe(folded);
  });
});
