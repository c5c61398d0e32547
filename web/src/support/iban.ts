import lengths from "../../../data/iban-lengths.json";

/** The printed form joins groups of this many characters. */
const GROUP_SIZE = 4;
const COUNTRY_AND_CHECK = 4;
const CHECK_MODULUS = 97;
const DIGIT = /^[0-9]$/;
const LETTER = /^[A-Za-z]$/;
const ALPHANUMERIC = /^[0-9A-Za-z]$/;
const START = /^[A-Za-z]{2}[0-9]{2}$/;
const LENGTHS: Readonly<Record<string, number>> = lengths;

/**
 * The ISO 13616 check of an IBAN without blanks, in upper case: moved behind the rest, the country
 * code and check digits close the number, each letter read as the two digits of 10 to 35, and the
 * number leaves 1 when divided by 97.
 */
function passesCheck(iban: string): boolean {
  let rest = 0;
  for (const character of iban.slice(COUNTRY_AND_CHECK) + iban.slice(0, COUNTRY_AND_CHECK)) {
    rest = DIGIT.test(character)
      ? (rest * 10 + Number(character)) % CHECK_MODULUS
      : (rest * 100 + character.charCodeAt(0) - 0x41 + 10) % CHECK_MODULUS;
  }
  return rest === 1;
}

const alphanumericAt = (text: string, at: number) => at >= 0 && at < text.length && ALPHANUMERIC.test(text[at]);

/** How many characters of the text the valid IBAN that starts at `at` takes, or 0. */
function ibanAt(text: string, at: number): number {
  if (!LETTER.test(text[at]) || alphanumericAt(text, at - 1) || !START.test(text.slice(at, at + COUNTRY_AND_CHECK))) return 0;
  const wanted = LENGTHS[text.slice(at, at + 2).toUpperCase()];
  if (wanted === undefined) return 0;
  let iban = "";
  let end = at;
  while (iban.length < wanted && end < text.length) {
    if (alphanumericAt(text, end)) {
      iban += text[end].toUpperCase();
      end += 1;
      continue;
    }
    const betweenGroups = text[end] === " " && iban.length % GROUP_SIZE === 0 && alphanumericAt(text, end + 1);
    if (!betweenGroups) break;
    end += 1;
  }
  if (iban.length !== wanted || alphanumericAt(text, end)) return 0;
  return passesCheck(iban) ? end - at : 0;
}

/**
 * The text with every valid IBAN cut down to its country code, as the host does, so that the card
 * test does not read an account's digits as a card: a refund request names the account to pay.
 * An IBAN is valid when it starts with the two letters of a country that has IBANs (either case)
 * and two check digits, has that country's length (data/iban-lengths.json, which the host reads
 * too) and passes the ISO 13616 check (modulo 97). It is written as one word or in the printed
 * form, groups of four joined by single blanks, and a letter or digit right after it makes it no
 * IBAN.
 */
export function withoutIbans(text: string): string {
  let kept = "";
  for (let at = 0; at < text.length; ) {
    const taken = ibanAt(text, at);
    if (taken > 0) {
      kept += text.slice(at, at + 2);
      at += taken;
    } else {
      kept += text[at];
      at += 1;
    }
  }
  return kept;
}
