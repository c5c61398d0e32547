import type { ChatMessage, ChatSender } from "./chatMessages";

export type MentionQuery = { query: string; start: number };

/** The handle being typed before the caret: an at sign at the start or after whitespace, then up to 20 letters, digits or "_". */
export function mentionQuery(text: string, caret: number): MentionQuery | undefined {
  const match = /(^|\s)@([\p{L}\p{N}_]{0,20})$/u.exec(text.slice(0, caret));
  if (!match) return undefined;
  return { query: match[2].toLowerCase(), start: caret - match[2].length - 1 };
}

export type Candidate = { handle: string; name: string };

/** People one can mention: the owner, the senders in the list, the loaded members; each handle once. */
export function mentionCandidates(
  owner: ChatSender | null | undefined,
  messages: readonly ChatMessage[],
  members: readonly { handle?: string | null; name?: string | null }[],
): Candidate[] {
  const out: Candidate[] = [];
  const seen = new Set<string>();
  for (const person of [owner, ...messages.map((message) => message.sender), ...members]) {
    const handle = person?.handle?.trim();
    if (!handle || seen.has(handle.toLowerCase())) continue;
    seen.add(handle.toLowerCase());
    out.push({ handle, name: person?.name ?? "" });
  }
  return out;
}

/** Up to six candidates whose handle or a word of whose name starts with the query; never the viewer. */
export function suggestMentions(candidates: readonly Candidate[], query: string, own: string | undefined, locale: string): Candidate[] {
  const mine = own?.toLowerCase();
  return candidates
    .filter((candidate) => candidate.handle.toLowerCase() !== mine)
    .filter(
      (candidate) =>
        candidate.handle.toLowerCase().startsWith(query) ||
        candidate.name
          .toLocaleLowerCase(locale)
          .split(" ")
          .some((word) => word.startsWith(query)),
    )
    .slice(0, 6);
}

/** Replaces the at sign and the partial handle before the caret with the handle and one space. */
export function insertMention(text: string, caret: number, at: MentionQuery, handle: string): { text: string; caret: number } {
  const inserted = `@${handle} `;
  return { text: text.slice(0, at.start) + inserted + text.slice(caret), caret: at.start + inserted.length };
}

export type TextPart = { text: string } | { handle: string };

const MENTION = /(^|[^\p{L}\p{N}_@/])@([\p{L}\p{N}_]{3,20})(?![\p{L}\p{N}_])/gu;

/** A message's text cut into plain parts and mentions. */
export function splitMentions(text: string): TextPart[] {
  const parts: TextPart[] = [];
  let last = 0;
  for (const match of text.matchAll(MENTION)) {
    const at = match.index + match[1].length;
    if (at > last) parts.push({ text: text.slice(last, at) });
    parts.push({ handle: match[2] });
    last = at + 1 + match[2].length;
  }
  if (last < text.length) parts.push({ text: text.slice(last) });
  return parts;
}

export function mentions(text: string, handle: string | undefined): boolean {
  if (!handle) return false;
  const wanted = handle.toLowerCase();
  return splitMentions(text).some((part) => "handle" in part && part.handle.toLowerCase() === wanted);
}
