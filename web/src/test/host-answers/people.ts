import type { Profile } from "../../site/people";
import type { NewsItem } from "../../community/news/feed";
import { hostAnswer } from "./check";
import * as written from "./written/people";

/** The QUV team's profile read before signing in: no relation. */
export const teamProfileSignedOut: Profile = hostAnswer<Profile>()(written.teamProfileSignedOut);
/** The QUV team's profile as Ada sees it: no relation between them, and the team takes no requests nor messages. */
export const teamProfile: Profile = hostAnswer<Profile>()(written.teamProfile);
/** Cem's profile as Ada sees it: they are not connected, and he takes requests and messages. */
export const strangerProfile: Profile = hostAnswer<Profile>()(written.strangerProfile);
type NewsPage = { items: NewsItem[]; next: string | null };
/** The official news, whose announcement is a post on the team's profile. */
export const officialNews: NewsPage = hostAnswer<
  NewsPage,
  ".items[].agents" | ".items[].author.avatar" | ".items[].author.mate" | ".items[].category" | ".items[].cover" | ".items[].likes" | ".items[].power"
>()(written.officialNews);
