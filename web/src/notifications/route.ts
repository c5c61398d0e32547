import { parseCommunityLink, type CommunityLink } from "../navigation/communityLinks";
import { SITE_HOST, SITE_URL } from "../config/site";
import { parseSupportLink } from "../navigation/supportLink";
import { isKnownKind } from "./texts";

export type NotificationRoute =
  | { kind: "none" }
  | { kind: "community"; route: CommunityLink }
  | { kind: "support"; ticket: string | null }
  | { kind: "item"; id: string }
  | { kind: "profile"; key: string }
  | { kind: "messages"; user: string | null }
  | { kind: "account" }
  | { kind: "developer" }
  | { kind: "page"; path: string };

const QUERY_VALUE = /^[A-Za-z0-9_.-]{1,160}$/;
const PEOPLE_KEY = /^[A-Za-z0-9_-]{3,64}$/;
const SLUG = /^[A-Za-z0-9_-]{1,160}$/;

function queryValue(url: URL, name: string): string | null {
  const value = url.searchParams.get(name)?.trim();
  return value && QUERY_VALUE.test(value) ? value : null;
}

function decoded(segment: string): string | null {
  try {
    return decodeURIComponent(segment);
  } catch {
    return null;
  }
}

/** Where a notification leads inside the application; "none" when it cannot be opened. */
export function notificationRoute(kind: string, link: string | null): NotificationRoute {
  const none: NotificationRoute = { kind: "none" };
  if (!isKnownKind(kind) || link === null) return none;
  let text = link.trim();
  if (text === "") return none;
  const scheme = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(text);
  if (scheme && scheme[1].toLowerCase() !== "https") return none;
  if (!scheme && !text.startsWith("/")) text = `/${text}`;
  let url: URL;
  try {
    url = new URL(text, SITE_URL);
  } catch {
    return none;
  }
  if (url.protocol !== "https:" || (url.host !== SITE_HOST && url.host !== `www.${SITE_HOST}`)) return none;
  const path = url.pathname.replace(/\/+$/, "").replace(/\.html$/, "") || "/";
  const page: NotificationRoute = { kind: "page", path: `${url.pathname.replace(/^\//, "")}${url.search}${url.hash}` };

  const support = parseSupportLink(url.href);
  if (support) return { kind: "support", ticket: support.ticket };

  if (path === "/c" || path.startsWith("/c/") || path === "/community" || path === "/topluluk") {
    const route = parseCommunityLink(url.href);
    if (!route) return page;
    if (route.kind === "community" && !route.topic && url.searchParams.has("rozet")) return { kind: "community", route: { ...route, tab: "about" } };
    return { kind: "community", route };
  }
  const item = /^\/k\/([^/]+)$/.exec(path);
  if (item) {
    const slug = decoded(item[1]);
    return slug && SLUG.test(slug) ? { kind: "item", id: `quv-live:${slug}` } : page;
  }
  if (path === "/skill") {
    const id = queryValue(url, "id");
    return id ? { kind: "item", id: `quv-live:${id}` } : page;
  }
  const person = /^\/(?:u|dev)\/([^/]+)$/.exec(path);
  if (person) {
    const key = decoded(person[1]);
    return key && PEOPLE_KEY.test(key) ? { kind: "profile", key } : page;
  }
  if (path === "/profile" || path === "/profil") {
    if (kind === "jeton" || kind === "rozet") return { kind: "account" };
    const id = queryValue(url, "id");
    return id ? { kind: "profile", key: id } : page;
  }
  if (path === "/panel") {
    const fragment = url.hash.slice(1);
    const to = queryValue(url, "to");
    if (fragment === "messages" || to) return { kind: "messages", user: to };
    if (fragment === "products" || fragment === "publish") return { kind: "developer" };
    return { kind: "account" };
  }
  if (path === "/studio") return { kind: "developer" };
  if (/^\/(?:product|urun|bundle|paket)(?:\/|$)/.test(path) && (kind === "inceleme" || kind === "satis")) return { kind: "developer" };
  return page;
}
