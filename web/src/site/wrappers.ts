import { siteCall as defaultCall, siteMode as defaultMode, type SiteCall, type SiteMode } from "./call";
import type { Me } from "./models";
import { SessionStore } from "./session";

type NewCommunity = { name: string; slug?: string; about?: string | null; category?: string | null; [key: string]: unknown };

const orNull = <T>(value: T | undefined | null): T | null => (value === undefined || value === "" ? null : value);

/**
 * The skill update, benchmark summary and community commands, over the one site call. `me` answers the
 * session's account snapshot when it holds one.
 */
export function siteWrappers(call: SiteCall, mode: SiteMode, me: () => Me | null) {
  const media = new Map<string, Promise<unknown | null>>();
  return {
    siteSkillUpdates: (skill: string) => call<unknown>("site_skill_updates", { skill }),
    siteMyUpdates: () => call<unknown>("site_my_updates"),
    siteAnnounceUpdate: (update: { skill: string; version?: string | null; note: string }) =>
      call<unknown>("site_announce_update", { skill: update.skill, version: update.version?.trim() || null, note: update.note }),
    siteBenchmarkSummary: () => call<unknown>("site_benchmark_summary"),
    communities: (q?: string | null, category?: string | null, newest = false, before?: string | null) =>
      call<unknown>("site_communities", { q: orNull(q), category: orNull(category), newest, before: orNull(before) }),
    myCommunities: (list: string, before?: string | null) => call<unknown>("site_communities_mine", { list, before: orNull(before) }),
    /** The snapshot's own record when the session holds one; asked of the site otherwise. */
    officialCommunity: async () => {
      const snapshot = mode === "native" ? me() : null;
      if (snapshot) return (snapshot.official as unknown) ?? null;
      return call<unknown>("site_community_official");
    },
    community: (id: string) => call<unknown>("site_community", { id }),
    createCommunity: (community: NewCommunity) =>
      call<unknown>("site_community_create", { community: { ...community, about: community.about ?? null, category: community.category ?? null } }),
    membership: (id: string, action: Record<string, unknown>) => call<unknown>("site_community_membership", { id, action }),
    members: (id: string, before?: string | null) => call<unknown>("site_community_members", { id, before: orNull(before) }),
    topics: (id: string, q?: string | null, page?: number) => call<unknown>("site_community_topics", { id, q: orNull(q), sort: null, page: page ?? 1 }),
    topic: (id: string) => call<unknown>("site_community_topic", { id }),
    createTopic: (id: string, title: string, body: string) => call<unknown>("site_community_topic_create", { id, title, body }),
    replies: (topic: string) => call<unknown>("site_community_replies", { topic }),
    chat: (id: string, after?: number | null, before?: number | null) =>
      call<unknown>("site_community_chat", { id, after: orNull(after), before: orNull(before) }),
    sendChat: (id: string, text: string) => call<unknown>("site_community_chat_send", { id, text }),
    chatRead: (id: string, last: number) => call<unknown>("site_community_chat_read", { id, last }),
    reportChatMessage: (id: string, message: number, reason: string, note?: string | null) =>
      call<unknown>("site_community_chat_report", { id, message, reason, note: orNull(note) }),
    report: (kind: string, id: string, reason: string, note?: string | null) =>
      call<unknown>("site_community_report", { kind, id, reason, note: orNull(note) }),
    deleteChatMessage: (id: string, message: number) => call<unknown>("site_community_chat_delete", { id, message }),
    badges: (id: string) => call<unknown>("site_community_badges", { id }),
    myBadges: (id: string) => call<unknown>("site_community_my_badges", { id }),
    /** One request per path for the life of the page; nothing on failure and in the preview. */
    communityMedia: (path: string): Promise<unknown | null> => {
      if (mode !== "native") return Promise.resolve(null);
      let answer = media.get(path);
      if (!answer) {
        answer = call<unknown>("site_community_media", { path }).catch(() => null);
        media.set(path, answer);
      }
      return answer;
    },
  };
}

export type SiteWrappers = ReturnType<typeof siteWrappers>;

export const siteExtras: SiteWrappers = siteWrappers(defaultCall, defaultMode, () => SessionStore.snapshot().me);
