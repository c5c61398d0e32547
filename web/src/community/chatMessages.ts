/** Who wrote a chat message; null for a deleted account. */
export type ChatSender = { id?: string | null; name?: string | null; handle?: string | null; avatar?: string | null; staff?: boolean | null };

/**
 * A chat message: a site message has a positive integer id; a message still on its way has a local
 * id ("t" and a counter), `pending` while sending and `error` after a failed send.
 */
export type ChatMessage = {
  id: number | string;
  text: string;
  at: string;
  mine: boolean;
  sender: ChatSender | null;
  pending?: boolean;
  error?: string;
};

export function isSiteMessage(message: ChatMessage): message is ChatMessage & { id: number } {
  return typeof message.id === "number";
}

/**
 * Merges a batch of site messages into the list: one message per id (the batch wins), sorted by id,
 * then the local messages in the order they were written. Ids in `removed` (deleted in this view)
 * never come back, whatever a poll in flight still carried.
 */
export function mergeMessages(list: readonly ChatMessage[], batch: readonly ChatMessage[], removed: ReadonlySet<number> = new Set()): ChatMessage[] {
  const site = new Map<number, ChatMessage>();
  for (const message of [...list, ...batch]) {
    if (isSiteMessage(message) && !removed.has(message.id)) site.set(message.id, message);
  }
  const sorted = [...site.values()].sort((a, b) => (a.id as number) - (b.id as number));
  return [...sorted, ...list.filter((message) => !isSiteMessage(message))];
}

export function highestSiteId(list: readonly ChatMessage[]): number {
  let highest = 0;
  for (const message of list) if (isSiteMessage(message) && message.id > highest) highest = message.id;
  return highest;
}

export function lowestSiteId(list: readonly ChatMessage[]): number | undefined {
  let lowest: number | undefined;
  for (const message of list) if (isSiteMessage(message) && (lowest === undefined || message.id < lowest)) lowest = message.id;
  return lowest;
}

/**
 * Where the "New messages" divider goes: before the first site message of someone else above the
 * read mark, and only when the mark is set and some site message is at or below it.
 */
export function dividerIndex(list: readonly ChatMessage[], lastRead: number): number {
  if (lastRead <= 0 || !list.some((message) => isSiteMessage(message) && message.id <= lastRead)) return -1;
  return list.findIndex((message) => isSiteMessage(message) && message.id > lastRead && !message.mine);
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

export function newDay(previous: ChatMessage | undefined, message: ChatMessage): boolean {
  return !previous || !sameDay(new Date(previous.at), new Date(message.at));
}

/** A message starts a group (with name and time) after a change of side, sender or day, or a pause over 5 minutes. */
export function startsGroup(previous: ChatMessage | undefined, message: ChatMessage): boolean {
  if (!previous) return true;
  if (previous.mine !== message.mine) return true;
  if (!message.mine && (previous.sender?.id ?? null) !== (message.sender?.id ?? null)) return true;
  if (newDay(previous, message)) return true;
  return Date.parse(message.at) - Date.parse(previous.at) > 300_000;
}

export const DELETE_WINDOW_MS = 120_000;

/** The viewer may still delete an own site message: within two minutes of sending it. */
export function deletable(message: ChatMessage, now: number): boolean {
  return message.mine && isSiteMessage(message) && now - Date.parse(message.at) < DELETE_WINDOW_MS;
}

/** A countdown as minutes and two-digit seconds. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.ceil(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}
