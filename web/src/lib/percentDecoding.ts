const HEX = /^[0-9a-fA-F]$/;
const ESCAPE_SIZE = 3;
const LONGEST_CHARACTER = 4;
const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });

/** How many bytes the UTF-8 character that starts with this byte takes; 0 for no lead byte. */
function widthOf(lead: number): number {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

/** The byte that "%" and two hexadecimal digits at `at` stand for, or null. */
function escapedByte(characters: readonly string[], at: number): number | null {
  if (characters[at] !== "%" || !HEX.test(characters[at + 1] ?? "") || !HEX.test(characters[at + 2] ?? "")) return null;
  return Number.parseInt(characters[at + 1] + characters[at + 2], 16);
}

/** The character that the escapes at the end spell, and how many they are, when they spell one whole, valid UTF-8 character. */
function characterEscapedAtEnd(characters: readonly string[]): { text: string; escapes: number } | null {
  const bytes: number[] = [];
  for (let escapes = 1; escapes <= LONGEST_CHARACTER && ESCAPE_SIZE * escapes <= characters.length; escapes += 1) {
    const byte = escapedByte(characters, characters.length - ESCAPE_SIZE * escapes);
    if (byte === null) return null;
    bytes.unshift(byte);
    if (widthOf(bytes[0]) !== escapes) continue;
    if (escapes === 1) return { text: String.fromCharCode(byte), escapes };
    try {
      return { text: strictUtf8.decode(Uint8Array.from(bytes)), escapes };
    } catch {
      // An overlong form, a surrogate or a value beyond U+10FFFF.
      return null;
    }
  }
  return null;
}

/**
 * Decodes only the escapes that spell whole, valid UTF-8 characters, as the host does: "%41" and
 * "%E2%80%8B" become "A" and U+200B, while an escape of a stray byte ("%FF", "%C3" alone, an
 * overlong form, a surrogate) stays as written. Decodes as often as the text was encoded, until no
 * such escape is left: "%2520" gives " ", as does any chain of "%25" before "20", in time linear
 * in the text.
 */
export function percentDecodeCharacters(text: string): string {
  // The decoded part holds no escape of a whole character, so a new one can only end at the
  // character just added: each character is looked at once and each decoding shortens the text.
  const decoded: string[] = [];
  for (const character of text) {
    decoded.push(character);
    for (let escaped = characterEscapedAtEnd(decoded); escaped; escaped = characterEscapedAtEnd(decoded)) {
      decoded.length -= ESCAPE_SIZE * escaped.escapes;
      decoded.push(escaped.text);
    }
  }
  return decoded.join("");
}
