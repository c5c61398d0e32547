import { foldForMatching } from "../lib/foldForMatching";
import { percentDecodeCharacters } from "../lib/percentDecoding";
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

/**
 * What a link would carry to its reader: the text with its percent escapes decoded until none is
 * left, so that a card inside an address nested in another address ("%2520" for a blank) is read too.
 */
function readThroughEscapes(text: string): string {
  // Every escape decoded makes the text shorter.
  let read = text;
  for (let decoded = percentDecodeCharacters(read); decoded.length !== read.length; decoded = percentDecodeCharacters(read)) {
    read = decoded;
  }
  return read;
}

/** A run of digits of a chain, with what joins it to the run before: the join's characters other than blanks within a line. */
type Group = { digits: string; markBefore: string };
/** A digit of a chain: its group, and its place in the group. */
type Position = { group: number; offset: number };
/** Whether a stretch held a card, and where the digits after its 19th begin when they begin inside a group. */
type Stretch = { card: boolean; stoppedInside: Position | null };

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
    if (taken.length > room) {
      digits += taken.slice(0, room);
      return { card: counts && isCard(digits), stoppedInside: { group: last, offset: offset + room } };
    }
    digits += taken;
    if (counts && isCard(digits)) return { card: true, stoppedInside: null };
    takenBefore = taken.length;
  }
  return { card: false, stoppedInside: null };
}

/**
 * Tries the stretches that begin at every group, so that an amount, an order number or the CVV
 * beside a card cannot hide it and no way of grouping its digits lets it through; a stretch that
 * goes on beyond 19 digits inside a group starts a new one there. Stretches from different groups
 * often stop at the same digit, which is read once.
 */
function chainHoldsCard(groups: readonly Group[]): boolean {
  const started = new Set<string>();
  for (let first = 0; first < groups.length; first += 1) {
    let from: Position | null = { group: first, offset: 0 };
    while (from && !started.has(`${from.group}:${from.offset}`)) {
      started.add(`${from.group}:${from.offset}`);
      const stretch = readStretch(groups, from);
      if (stretch.card) return true;
      from = stretch.stoppedInside;
    }
  }
  return false;
}

/**
 * Whether the text holds a card number, as the host decides it: 13 to 19 digits that pass the
 * Luhn check, written as one run of digits or as neighbouring groups of digits of any lengths
 * joined by one to three white space characters, dashes, dots, slashes or "+". A longer stretch is
 * read 19 digits at a time, the digits after the 19th starting a new one. Percent escapes of UTF-8
 * characters are read as the characters, as often as the text was encoded ("%2520" is a blank).
 * The text is then read folded (foldForMatching): invisible characters do not count, and digits of
 * other scripts and full-width forms count as their ASCII digits.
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
  for (const character of foldForMatching(readThroughEscapes(text))) {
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
