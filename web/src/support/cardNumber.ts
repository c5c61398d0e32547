import { foldForMatching } from "../lib/foldForMatching";
import { percentDecodeCharacters } from "../lib/percentDecoding";
import { withoutIbans } from "./iban";
import { classPattern, inClass } from "../lib/unicodeClasses";

const SHORTEST_CARD = 13;
const LONGEST_CARD = 19;
/** "4111 - 1111" is the widest join people type between two groups; a line break from a form ("\r\n") fits too. */
const LONGEST_JOIN = 3;
/** A blank within a line: a space of any width, a tab, and "+", a blank inside an address. */
const BLANK = new RegExp(`[${classPattern("spaceSeparator")}\\t+]`, "u");
/** Line breaks, dashes, dots and slashes mark where a group ends. */
const MARK = new RegExp(`[${classPattern("whiteSpace")}${classPattern("dash")}./\\u2212]`, "u");
/** Groups shorter than this belong to dates and phone numbers too. */
const SHORTEST_GROUP = 3;
const DIGIT = /[0-9]/;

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

const isCard = (digits: string) => digits.length >= SHORTEST_CARD && digits.length <= LONGEST_CARD && passesLuhn(digits);

/**
 * Blanks of any kind (a tab from a spreadsheet, a line break from a form), dashes, dots, slashes,
 * "+" (a blank inside an address), and characters the shared table's Unicode version does not know
 * yet, which may be a newer script's dash: the host reads them by the same table.
 */
const joinsGroups = (character: string) =>
  BLANK.test(character) || MARK.test(character) || !inClass("assigned", character.codePointAt(0) ?? 0);

/** A run of digits of a chain, with what joins it to the run before: the join's characters other than blanks within a line. */
type Group = { digits: string; markBefore: string };
/** A digit of a chain: its group, and its place in the group. */
type Position = { group: number; offset: number };
/** Whether a stretch held a card, and where the digits after its 19th begin when it has 19 and more follow. */
type Stretch = { card: boolean; next: Position | null };

/**
 * Tests the stretch of neighbouring groups that begins at `from`, at every group's end while it
 * holds at most 19 digits, and its first 19 digits when it goes on beyond them. Groups of one or
 * two digits belong to dates and phone numbers too, so a stretch with one before its last group
 * counts only when one mark joins all its groups ("41 11 11 ...", but not the end of one phone
 * number and the start of the next).
 */
function readStretch(groups: readonly Group[], from: Position): Stretch {
  let digits = "";
  let shortInnerGroup = false;
  let oneMark = true;
  let takenBefore = 0;
  for (let last = from.group; last < groups.length && digits.length < LONGEST_CARD; last += 1) {
    if (last > from.group) {
      shortInnerGroup ||= takenBefore < SHORTEST_GROUP;
      oneMark &&= groups[last].markBefore === groups[from.group + 1].markBefore;
    }
    const offset = last === from.group ? from.offset : 0;
    const taken = groups[last].digits.slice(offset);
    const counts = oneMark || !shortInnerGroup;
    const room = LONGEST_CARD - digits.length;
    if (taken.length >= room) {
      digits += taken.slice(0, room);
      if (counts && isCard(digits)) return { card: true, next: null };
      if (taken.length > room) return { card: false, next: { group: last, offset: offset + room } };
      return { card: false, next: last + 1 < groups.length ? { group: last + 1, offset: 0 } : null };
    }
    digits += taken;
    if (counts && isCard(digits)) return { card: true, next: null };
    takenBefore = taken.length;
  }
  return { card: false, next: null };
}

/**
 * Whether a stretch may begin at the group. The chain's first group begins one; a later group does
 * when it is set apart from the group before it by its length or by the marks around it, so that
 * it reads as the start of another number ("ref 12 4111 1111 ...", "I paid 20 4111 ..."). The
 * groups of one long number written in even groups (a tracking number in groups of four) read as
 * that number, 19 digits at a time, as a single run is read.
 */
function beginsNumber(groups: readonly Group[], group: number): boolean {
  if (group === 0) return true;
  const otherLength = groups[group].digits.length !== groups[group - 1].digits.length;
  const otherMark = group + 1 < groups.length && groups[group + 1].markBefore !== groups[group].markBefore;
  return otherLength || otherMark;
}

/**
 * Tries the stretches that begin at every group that begins a number, so that an amount, an order
 * number or the CVV beside a card cannot hide it and no way of grouping its digits lets it
 * through; the digits after a stretch's 19th begin a new one. Stretches from different groups
 * often stop at the same digit, which is read once.
 */
function chainHoldsCard(groups: readonly Group[]): boolean {
  // Where each group's first digit stands among the chain's digits, and the digits a stretch began at.
  const firstDigit: number[] = [];
  let digits = 0;
  for (const group of groups) {
    firstDigit.push(digits);
    digits += group.digits.length;
  }
  const started = new Uint8Array(digits);
  for (let first = 0; first < groups.length; first += 1) {
    if (!beginsNumber(groups, first)) continue;
    for (let from: Position | null = { group: first, offset: 0 }; from && !started[firstDigit[from.group] + from.offset]; ) {
      started[firstDigit[from.group] + from.offset] = 1;
      const stretch = readStretch(groups, from);
      if (stretch.card) return true;
      from = stretch.next;
    }
  }
  return false;
}

/**
 * Whether the text holds a card number, as the host decides it: 13 to 19 digits that pass the
 * Luhn check, written as one run of digits or as neighbouring groups of digits of any lengths
 * joined by one to three white space characters, dashes, dots, slashes or "+". A number may begin
 * at the first group of such a chain and at a group set apart from the one before it (by its
 * length or its marks), so a card after an amount is found while a long number in even groups is
 * read as one; a longer stretch is read 19 digits at a time, the digits after the 19th starting a
 * new one. Percent escapes of UTF-8 characters are read as the characters, as often as the text
 * was encoded ("%2520" is a blank). The text is then read folded (foldForMatching): invisible
 * characters do not count, and digits of other scripts and full-width forms count as their ASCII
 * digits. The digits of a valid IBAN (withoutIbans) are no card number.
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
  for (const character of withoutIbans(foldForMatching(percentDecodeCharacters(text)))) {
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
