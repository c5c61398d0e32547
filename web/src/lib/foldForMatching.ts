const DECIMAL_DIGIT = /\p{Nd}/u;

/**
 * The value of a decimal digit of any script. Unicode encodes every script's digits as one
 * unbroken run from 0 to 9 (and neighbouring runs, such as the mathematical digits, only
 * back to back), so the distance from the start of the whole run, modulo ten, is the value.
 */
function digitValue(codePoint: number): number {
  let start = codePoint;
  while (DECIMAL_DIGIT.test(String.fromCodePoint(start - 1))) start -= 1;
  return (codePoint - start) % 10;
}

function folded(character: string): string {
  const codePoint = character.codePointAt(0) ?? 0;
  if (codePoint < 0x80) return character;
  if (codePoint >= 0xff01 && codePoint <= 0xff5e) return String.fromCodePoint(codePoint - 0xfee0);
  if (codePoint === 0x3002 || codePoint === 0xff61) return ".";
  if (DECIMAL_DIGIT.test(character)) return String(digitValue(codePoint));
  return character;
}

/**
 * The text as a filter reads it, folded like the host folds it: decimal digits of every script
 * become ASCII digits, the full-width forms of ASCII become ASCII and the ideographic and
 * half-width full stops become ".", so that a card number or a link written in another script or
 * width is found too.
 */
export function foldForMatching(text: string): string {
  let out = "";
  for (const character of text) out += folded(character);
  return out;
}
