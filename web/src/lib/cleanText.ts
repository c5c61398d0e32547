/**
 * Code points that print nothing or change how text around them reads: control characters (tab,
 * line feed and carriage return stay), soft hyphen, the Arabic letter mark, Hangul fillers, the
 * Mongolian vowel separator, zero-width and direction marks, line and paragraph separators,
 * direction embeddings and isolates, the word joiner and the byte order mark.
 */
const INVISIBLE =
  /[\u0000-\u0008\u000B-\u000C\u000E-\u001F\u007F-\u009F\u00AD\u061C\u115F-\u1160\u180E\u200B\u200E-\u200F\u2028-\u2029\u202A-\u202E\u2060\u2066-\u2069\u3164\uFEFF\uFFA0]/gu;

/** The text without invisible characters, trimmed. */
export function cleanText(text: string): string {
  return text.replace(INVISIBLE, "").trim();
}

/**
 * Length in UTF-16 code units, as the host counts a text against its limits: a character outside
 * the Basic Multilingual Plane (most emoji) counts two.
 */
export function utf16Length(text: string): number {
  return text.length;
}
