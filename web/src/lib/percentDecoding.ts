const ESCAPE = /^%[0-9a-fA-F]{2}$/;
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

/** The character the bytes start with, when they start with a whole, valid UTF-8 character. */
function firstCharacter(bytes: readonly number[]): { text: string; width: number } | null {
  const width = widthOf(bytes[0]);
  if (width === 0) return null;
  try {
    return { text: strictUtf8.decode(Uint8Array.from(bytes.slice(0, width))), width };
  } catch {
    // A character cut short, an overlong form, a surrogate or a value beyond U+10FFFF.
    return null;
  }
}

/**
 * Decodes only the escapes that spell whole, valid UTF-8 characters, as the host does: "%41" and
 * "%E2%80%8B" become "A" and U+200B, while an escape of a stray byte ("%FF", "%C3" alone, an
 * overlong form, a surrogate) stays as written. One pass: "%2520" gives "%20".
 */
export function percentDecodeCharacters(text: string): string {
  let out = "";
  for (let at = 0; at < text.length; ) {
    const escapeAt = text.indexOf("%", at);
    if (escapeAt < 0) return out + text.slice(at);
    out += text.slice(at, escapeAt);
    at = escapeAt;
    // The bytes of the escapes from here on, as many as one character can take.
    const bytes: number[] = [];
    for (let escape = at; bytes.length < LONGEST_CHARACTER; escape += ESCAPE_SIZE) {
      const written = text.slice(escape, escape + ESCAPE_SIZE);
      if (!ESCAPE.test(written)) break;
      bytes.push(Number.parseInt(written.slice(1), 16));
    }
    const character = bytes.length > 0 ? firstCharacter(bytes) : null;
    if (character) {
      out += character.text;
      at += ESCAPE_SIZE * character.width;
    } else {
      out += text[at];
      at += 1;
    }
  }
  return out;
}
