import table from "../../../data/unicode-classes.json";

/**
 * Character classes of one Unicode version, read from the table the host reads too
 * (data/unicode-classes.json), so that the page and the host sort every character alike whatever
 * Unicode version this engine knows. A character the table's version leaves unassigned is in no
 * class but is kept as it is.
 */
export type UnicodeClass = "alphanumeric" | "assigned" | "dash" | "digit" | "ignorable" | "spaceSeparator" | "whiteSpace";

/** The start of the range of the class that holds the code point, or -1. */
function rangeStart(ranges: readonly number[], codePoint: number): number {
  // Past the last bound at or below the code point: an odd count means it stands inside a range.
  let low = 0;
  let high = ranges.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (ranges[middle] <= codePoint) low = middle + 1;
    else high = middle;
  }
  if (low % 2 === 1) return ranges[low - 1];
  if (low > 0 && ranges[low - 1] === codePoint) return ranges[low - 2];
  return -1;
}

export function inClass(name: UnicodeClass, codePoint: number): boolean {
  return rangeStart(table[name], codePoint) >= 0;
}

/** The value of a decimal digit (Nd) of any script, or -1: every run of digits starts at its zero. */
export function digitValue(codePoint: number): number {
  const start = rangeStart(table.digit, codePoint);
  return start < 0 ? -1 : (codePoint - start) % 10;
}

const hex = (codePoint: number) => `\\u{${codePoint.toString(16)}}`;

/** The class as the body of a regular expression's bracket (for the "u" flag). */
export function classPattern(name: UnicodeClass): string {
  const ranges = table[name];
  let pattern = "";
  for (let at = 0; at < ranges.length; at += 2) {
    pattern += ranges[at] === ranges[at + 1] ? hex(ranges[at]) : `${hex(ranges[at])}-${hex(ranges[at + 1])}`;
  }
  return pattern;
}

/**
 * NFKC over the runs of assigned characters, each unassigned one kept as it is. The engine
 * normalises by its own Unicode version; an unassigned character is a starter that composes with
 * nothing, so leaving it out of the runs gives what the table's version gives, as on the host.
 */
export function nfkc(text: string): string {
  let out = "";
  let run = "";
  for (const character of text) {
    if (inClass("assigned", character.codePointAt(0) ?? 0)) {
      run += character;
      continue;
    }
    out += run.normalize("NFKC") + character;
    run = "";
  }
  return out + run.normalize("NFKC");
}
