import { SITE_HOST, SITE_URL } from "../config/site";

export type CommunityTab = "topics" | "chat" | "members" | "about" | "news" | "picks" | "publishers" | "updates";

export type CommunityLink =
  | { kind: "directory" }
  | { kind: "community"; slug: string; tab?: CommunityTab; topic?: string }
  | { kind: "forum-topic"; id: string };

const KEY = /^[a-z0-9_-]{1,120}$/;

const FRAGMENT_TABS: Record<string, CommunityTab> = {
  konular: "topics",
  topics: "topics",
  sohbet: "chat",
  chat: "chat",
  uyeler: "members",
  members: "members",
  hakkinda: "about",
  about: "about",
  yenilikler: "news",
  onerilenler: "picks",
  yayincilar: "publishers",
  guncellemeler: "updates",
};

/** A slug or id taken from a link: percent-decoded, lower-cased, letters, digits, "_" or "-". */
function linkKey(raw: string | null): string | undefined {
  if (raw === null) return undefined;
  let decoded: string;
  try {
    decoded = decodeURIComponent(raw).toLowerCase();
  } catch {
    return undefined;
  }
  return KEY.test(decoded) ? decoded : undefined;
}

/** The community route a link of the service's site names, or none for any other link. */
export function parseCommunityLink(text: string): CommunityLink | undefined {
  let url: URL;
  try {
    url = new URL(text.trim(), SITE_URL);
  } catch {
    return undefined;
  }
  if (url.protocol !== "https:" || (url.host !== SITE_HOST && url.host !== `www.${SITE_HOST}`)) return undefined;
  const path = url.pathname.replace(/\/+$/, "") || "/";
  const word = url.hash.replace(/^#/, "").split("/")[0];
  if (path === "/c") return { kind: "directory" };
  const community = /^\/c\/([^/]+)$/.exec(path);
  if (community) {
    const slug = linkKey(community[1]);
    if (!slug) return undefined;
    const topic = linkKey(url.searchParams.get("topic"));
    if (topic) return { kind: "community", slug, tab: "topics", topic };
    const tab = Object.hasOwn(FRAGMENT_TABS, word) ? FRAGMENT_TABS[word] : undefined;
    return tab ? { kind: "community", slug, tab } : { kind: "community", slug };
  }
  const query = ["/community.html", "/community"].includes(path)
    ? "topic"
    : ["/topluluk.html", "/topluluk"].includes(path)
      ? "konu"
      : undefined;
  if (!query) return undefined;
  const id = linkKey(url.searchParams.get(query));
  return id ? { kind: "forum-topic", id } : undefined;
}
