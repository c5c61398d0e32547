export type BoardTopic = {
  id: string;
  title: string;
  body: string;
  channel: string;
  author: { name?: string; id?: string; handle?: string; staff?: boolean };
  at: string;
  replies: number;
  votes: number;
  locked: boolean;
  voted?: boolean;
  pinned?: boolean;
};

export type BoardQuery = { search: string; channel: string; page: number };

export const DEFAULT_QUERY: BoardQuery = { search: "", channel: "", page: 1 };

export type ShownTopic = BoardTopic & { justPosted?: boolean };

/**
 * The rows of one board page: on page 1 without a search, the topics posted here and the fetched
 * focused topic go first (in the channel filter, and only until the site lists them itself).
 */
export function boardRows(server: BoardTopic[], query: BoardQuery, posted: BoardTopic[], focused?: BoardTopic): ShownTopic[] {
  if (query.page !== 1 || query.search) return server;
  const listed = new Set(server.map((topic) => topic.id));
  const fits = (topic: BoardTopic) => !listed.has(topic.id) && (!query.channel || topic.channel === query.channel);
  const front: ShownTopic[] = posted.filter(fits).map((topic) => ({ ...topic, justPosted: true }));
  if (focused && fits(focused) && !posted.some((topic) => topic.id === focused.id)) front.push(focused);
  return [...front, ...server];
}
