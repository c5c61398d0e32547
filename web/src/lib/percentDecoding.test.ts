import { describe, expect, it } from "vitest";
import decodeTable from "../../../tests/fixtures/text/percent-decode-characters.json";
import { percentDecodeCharacters } from "./percentDecoding";

// The host decodes the same table, so both read the same addresses alike.
describe("decoding the percent escapes of whole characters", () => {
  it.each(decodeTable)("%j reads as %j", (text, decoded) => {
    expect(percentDecodeCharacters(text)).toBe(decoded);
  });
});

// An address nested in addresses many times over, each level a "%25" more.
describe("decoding a long chain of encodings", () => {
  const encodedAgain = (escaped: string, levels: number) => `%${"25".repeat(levels)}${escaped}`;
  it.each([
    [encodedAgain("41", 100_000), "A"],
    [`a${encodedAgain("E2", 100_000)}%80%8B${encodedAgain("20", 3)}b`, "a\u200B b"],
    [encodedAgain("zz", 100_000), "%zz"],
  ])("reads every level of a chain of %#", (text, decoded) => {
    expect(percentDecodeCharacters(text)).toBe(decoded);
  });
});
