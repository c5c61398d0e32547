import { SITE_URL } from "../config/site";
import type { Profile } from "../site/people";

export type ActivityKind = "topic" | "comment" | "post";
/** Where a row leads: a site address, a tool, or nowhere. */
export type ActivityTarget = { link: string } | { tool: string } | null;
/** `at` is null when the site wrote no time. */
export type ActivityRow = { key: string; kind: ActivityKind; text: string; at: number | null; target: ActivityTarget };

const LIMIT = 20;

/** The key of the row of the post `id`. */
export const postRowKey = (id: string) => `p-${id}`;

const topicLink = (topic: string, community: string | null | undefined): string =>
  community
    ? `${SITE_URL}/c/${encodeURIComponent(community)}?topic=${encodeURIComponent(topic)}`
    : `${SITE_URL}/community?topic=${encodeURIComponent(topic)}`;

/** Where a comment on the given subject leads: its topic, its product, its tool, or nowhere for a post. */
function commentTarget(subject: string, community: string | null | undefined): ActivityTarget {
  const colon = subject.indexOf(":");
  if (colon < 0) return { tool: `quv-live:${subject}` };
  const scheme = subject.slice(0, colon);
  const rest = subject.slice(colon + 1);
  if (scheme === "konu") return { link: topicLink(rest, community) };
  if (scheme === "urun") return { link: `${SITE_URL}/product?id=${encodeURIComponent(rest)}` };
  if (scheme === "post") return null;
  return { tool: subject };
}

/** A profile's topics, comments and updates in one list, newest first, at most twenty. */
export function recentActivity(activity: Profile["activity"]): ActivityRow[] {
  const rows: ActivityRow[] = [
    ...(activity?.topics ?? []).map((topic) => ({ key: `t-${topic.id}`, kind: "topic" as const, text: topic.title, at: topic.at, target: { link: topicLink(topic.id, topic.community) } })),
    ...(activity?.comments ?? []).map((comment) => ({ key: `c-${comment.id}`, kind: "comment" as const, text: comment.text, at: comment.at, target: commentTarget(comment.skill, comment.community) })),
    ...(activity?.posts ?? []).map((post) => ({ key: postRowKey(post.id), kind: "post" as const, text: post.body, at: post.at, target: null })),
  ];
  return rows.sort((a, b) => (b.at ?? 0) - (a.at ?? 0)).slice(0, LIMIT);
}
