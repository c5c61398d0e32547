import { foldForMatching } from "../lib/foldForMatching";

const SHORTEST_CARD = 13;
const LONGEST_CARD = 19;
/** Cards are written in groups of four, or 4-6-5 and 4-6-4; groups of two or seven digits belong to dates, phones and orders. */
const SHORTEST_GROUP = 3;
const LONGEST_GROUP = 6;
/** "4111 - 1111" is the widest join people type between two groups. */
const LONGEST_JOIN = 3;
const JOIN = /[\p{Zs}\p{Pd}./\u2212]/u;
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

const isCard = (digits: string) =>
  digits.length >= SHORTEST_CARD && digits.length <= LONGEST_CARD && issued(digits) && passesLuhn(digits);
const isInnerGroup = (group: string) => group.length >= SHORTEST_GROUP && group.length <= LONGEST_GROUP;

/** Tries every stretch of neighbouring groups, so that an amount, an order number or the CVV beside a card cannot hide it. */
function chainHoldsCard(groups: readonly string[]): boolean {
  for (let first = 0; first < groups.length; first += 1) {
    if (isCard(groups[first])) return true;
    if (!isInnerGroup(groups[first])) continue;
    let digits = groups[first];
    for (let last = first + 1; last < groups.length; last += 1) {
      if (groups[last].length > LONGEST_GROUP) break;
      digits += groups[last];
      if (digits.length > LONGEST_CARD) break;
      if (isCard(digits)) return true;
      if (!isInnerGroup(groups[last])) break;
    }
  }
  return false;
}

/**
 * Whether the text holds a card number, as the host decides it: 13 to 19 digits that start with a
 * card scheme's prefix, have one of its lengths and pass the Luhn check, written as one run of
 * digits or as neighbouring groups of 3 to 6 digits (the last may be shorter) joined by one to
 * three blanks, dashes, dots or slashes. Digits of other scripts and full-width forms count as
 * their ASCII digits.
 */
export function holdsCardNumber(text: string): boolean {
  let chain: string[] = [];
  let group = "";
  let joins = 0;
  const endChain = () => {
    const card = chainHoldsCard(chain);
    chain = [];
    return card;
  };
  for (const character of foldForMatching(text)) {
    if (DIGIT.test(character)) {
      group += character;
      continue;
    }
    if (group) {
      chain.push(group);
      group = "";
      joins = 0;
    }
    if (chain.length === 0) continue;
    if (!JOIN.test(character) || ++joins > LONGEST_JOIN) {
      if (endChain()) return true;
    }
  }
  if (group) chain.push(group);
  return endChain();
}
