import { SITE_HOST, SITE_URL } from "../config/site";

/** A profile may name one of the person's posts, as a site address of a post does ("/u/<key>#post-<id>"). */
export type PeopleLink = { kind: "profile"; key: string; post?: string } | { kind: "message"; to: string | null } | { kind: "directory" };

const VALUE = /^[A-Za-z0-9_-]{3,64}$/;
/** A post's id, as the site names its news items. */
const POST = /^[A-Za-z0-9_-]{1,120}$/;

function value(raw: string | null | undefined, pattern = VALUE): string | null {
  if (raw === null || raw === undefined) return null;
  let decoded: string;
  try {
    decoded = decodeURIComponent(raw);
  } catch {
    return null;
  }
  return pattern.test(decoded) ? decoded : null;
}

/** A link of the site that opens a profile, a new message or the people directory; null for any other link. */
export function parsePeopleLink(address: string): PeopleLink | null {
  let url: URL;
  try {
    url = new URL(address, SITE_URL);
  } catch {
    return null;
  }
  if (url.protocol !== "https:" || (url.host !== SITE_HOST && url.host !== `www.${SITE_HOST}`)) return null;
  const segment = /^\/(?:u|dev)\/([^/]+)$/.exec(url.pathname);
  if (segment) {
    const key = value(segment[1]);
    const post = url.hash.startsWith("#post-") ? value(url.hash.slice("#post-".length), POST) : null;
    return key ? { kind: "profile", key, ...(post ? { post } : {}) } : null;
  }
  if (/^\/(?:profile|profil)(?:\.html)?$/.test(url.pathname)) {
    const key = value(url.searchParams.get("id") ?? url.searchParams.get("u"));
    return key ? { kind: "profile", key } : null;
  }
  if (/^\/panel(?:\.html)?$/.test(url.pathname)) {
    const fragment = url.hash.slice(1);
    if (fragment === "messages") return { kind: "message", to: value(url.searchParams.get("to")) };
    if (fragment === "people") return { kind: "directory" };
  }
  return null;
}
