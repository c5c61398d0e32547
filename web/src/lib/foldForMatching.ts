import { digitValue, inClass, nfkc } from "./unicodeClasses";

function withoutIgnorables(text: string): string {
  let out = "";
  for (const character of text) if (!inClass("ignorable", character.codePointAt(0) ?? 0)) out += character;
  return out;
}

/**
 * The text as a filter reads it, folded like the host folds it and by the same table: the
 * default-ignorable characters (zero-width characters, joiners, soft hyphens, variation selectors,
 * invisible operators) go, NFKC turns full-width, mathematical, circled and small forms into their
 * plain characters ("․" and "﹒" into "."), decimal digits of every script become ASCII digits and
 * the ideographic full stop becomes ".", so that a card number or a link written in another
 * script, width or style, or with invisible characters inside, is found too.
 */
export function foldForMatching(text: string): string {
  // Ignorables go first so that they split no sequence NFKC composes, and again after it, which
  // maps a few visible fillers onto them.
  let out = "";
  for (const character of nfkc(withoutIgnorables(text))) {
    const codePoint = character.codePointAt(0) ?? 0;
    if (inClass("ignorable", codePoint)) continue;
    const digit = digitValue(codePoint);
    if (digit >= 0) out += String(digit);
    else if (codePoint === 0x3002) out += ".";
    else out += character;
  }
  return out;
}
