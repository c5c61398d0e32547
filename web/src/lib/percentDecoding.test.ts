import { describe, expect, it } from "vitest";
import decodeTable from "../../../tests/fixtures/text/percent-decode-characters.json";
import { percentDecodeCharacters } from "./percentDecoding";

// The host decodes the same table, so both read the same addresses alike.
describe("decoding the percent escapes of whole characters", () => {
  it.each(decodeTable)("%j reads as %j", (text, decoded) => {
    expect(percentDecodeCharacters(text)).toBe(decoded);
  });
});
