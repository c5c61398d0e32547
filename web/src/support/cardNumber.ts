import { foldForMatching } from "../lib/foldForMatching";
import { classPattern, inClass } from "../lib/unicodeClasses";

const SHORTEST_CARD = 13;
const LONGEST_CARD = 19;
/** "4111 - 1111" is the widest join people type between two groups; a line break from a form ("\r\n") fits too. */
const LONGEST_JOIN = 3;
/** A blank within a line: a space of any width, a tab, and "+", a blank inside an address. */
const BLANK = new RegExp(`[${classPattern("spaceSeparator")}\\t+]`, "u");
/** Line breaks, dashes, dots and slashes mark where a group ends. */
const MARK = new RegExp(`[${classPattern("whiteSpace")}${classPattern("dash")}./\\u2212]`, "u");
/** A blank inside an address: "4111%201111". */
const ENCODED_BLANK = "%20";
/** Groups shorter than this belong to dates and phone numbers too. */
const SHORTEST_GROUP = 3;
const DIGIT = /[0-9]/;

const between = (shortest: number, longest: number) => Array.from({ length: longest - shortest + 1 }, (_, i) => shortest + i);

/**
 * Leading digits the card schemes issue from, with the lengths of their numbers (Mir, Mastercard,
 * Diners Club, American Express, JCB, Visa, Maestro, Discover, UnionPay, RuPay, Troy). None starts
 * with 0, 1 or 7, and the lengths keep out other Luhn-checked numbers such as a phone's IMEI.
 */
const ISSUER_PREFIXES: readonly (readonly [string, string, readonly number[]])[] = [
  ["2200", "2204", between(16, 19)],
  ["2221", "2720", [16]],
  ["300", "305", between(14, 19)],
  ["3095", "3095", between(14, 19)],
  ["36", "36", between(14, 19)],
  ["38", "39", between(14, 19)],
  ["34", "34", [15]],
  ["37", "37", [15]],
  ["3528", "3589", between(16, 19)],
  ["4", "4", [13, 16, 19]],
  ["5", "6", between(13, 19)],
  ["81", "82", between(16, 19)],
  ["9792", "9792", [16]],
];

function issued(digits: string): boolean {
  return ISSUER_PREFIXES.some(([low, high, lengths]) => {
    const leading = digits.slice(0, low.length);
    return leading >= low && leading <= high && lengths.includes(digits.length);
  });
}

function passesLuhn(digits: string): boolean {
  let sum = 0;
  for (let i = 0; i < digits.length; i += 1) {
    let value = Number(digits[digits.length - 1 - i]);
    if (i % 2 === 1) {
      value *= 2;
      if (value > 9) value -= 9;
    }
    sum += value;
  }
  return sum % 10 === 0;
}

/**
 * Blanks of any kind (a tab from a spreadsheet, a line break from a form), dashes, dots, slashes,
 * "+" (a blank inside an address), and characters the shared table's Unicode version does not know
 * yet, which may be a newer script's dash: the host reads them by the same table.
 */
const joinsGroups = (character: string) =>
  BLANK.test(character) || MARK.test(character) || !inClass("assigned", character.codePointAt(0) ?? 0);

/** A run of digits of a chain, with what joins it to the run before: the join's characters other than blanks within a line. */
type Group = { digits: string; markBefore: string };

const isCard = (digits: string) =>
  digits.length >= SHORTEST_CARD && digits.length <= LONGEST_CARD && issued(digits) && passesLuhn(digits);

/**
 * Tries every stretch of neighbouring groups, whatever their lengths, so that an amount, an order
 * number or the CVV beside a card cannot hide it and no way of grouping its digits lets it through.
 * Groups of one or two digits belong to dates and phone numbers too, so a stretch with one before
 * its last group counts only when one mark joins all its groups ("41 11 11 ...", but not the end of
 * one phone number and the start of the next).
 */
function chainHoldsCard(groups: readonly Group[]): boolean {
  for (let first = 0; first < groups.length; first += 1) {
    let digits = "";
    let shortInnerGroup = false;
    let oneMark = true;
    for (let last = first; last < groups.length; last += 1) {
      if (last > first) {
        shortInnerGroup ||= groups[last - 1].digits.length < SHORTEST_GROUP;
        oneMark &&= groups[last].markBefore === groups[first + 1].markBefore;
      }
      digits += groups[last].digits;
      if (digits.length > LONGEST_CARD) break;
      if ((oneMark || !shortInnerGroup) && isCard(digits)) return true;
    }
  }
  return false;
}

/**
 * Whether the text holds a card number, as the host decides it: 13 to 19 digits that start with a
 * card scheme's prefix, have one of its lengths and pass the Luhn check, written as one run of
 * digits or as neighbouring groups of digits of any lengths joined by one to three white space
 * characters, dashes, dots, slashes, "+" or "%20". The text is read folded (foldForMatching):
 * invisible characters do not count, and digits of other scripts and full-width forms count as
 * their ASCII digits.
 */
export function holdsCardNumber(text: string): boolean {
  let chain: Group[] = [];
  let group = "";
  let mark = "";
  let joins = 0;
  const endChain = () => {
    const card = chainHoldsCard(chain);
    chain = [];
    mark = "";
    return card;
  };
  const folded = foldForMatching(text);
  for (let at = 0; at < folded.length; ) {
    const encodedBlank = folded.startsWith(ENCODED_BLANK, at);
    const character = encodedBlank ? " " : String.fromCodePoint(folded.codePointAt(at) ?? 0);
    at += encodedBlank ? ENCODED_BLANK.length : character.length;
    if (DIGIT.test(character)) {
      group += character;
      continue;
    }
    if (group) {
      chain.push({ digits: group, markBefore: mark });
      group = "";
      mark = "";
      joins = 0;
    }
    if (chain.length === 0) continue;
    if (!joinsGroups(character) || ++joins > LONGEST_JOIN) {
      if (endChain()) return true;
    } else if (!BLANK.test(character)) {
      mark += character;
    }
  }
  if (group) chain.push({ digits: group, markBefore: mark });
  return endChain();
}
