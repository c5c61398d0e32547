import type { SiteCall } from "../../site/call";
import type { UpdatePost } from "../../updates/posts";
import type { NewsItem } from "./feed";
import type { OfficialPick, Publisher } from "./official";

export type PublisherPage = { items: Publisher[]; counts: { all?: number; partner?: number; approved?: number }; next: string | null };

/** The official community's lists and follows over one site call. */
export function officialCommands(call: SiteCall) {
  return {
    news: (page: number) => call<{ items: NewsItem[]; next: string | null }>("site_official_news", { page }),
    picks: () => call<OfficialPick[]>("site_official_picks"),
    publishers: (filter: string, page: number) => call<PublisherPage>("site_official_publishers", { filter, page }),
    follows: (users: string[]) => call<{ following: string[]; me: string | null }>("site_follows", { users: users.slice(0, 50) }),
    follow: (user: string, on: boolean) => call<{ following: boolean; followers: number }>("site_follow", { user, on }),
    communityUpdates: (id: string) => call<UpdatePost[]>("site_community_updates", { id }),
  };
}

export type OfficialCommands = ReturnType<typeof officialCommands>;
