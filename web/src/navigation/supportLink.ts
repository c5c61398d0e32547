import { SITE_HOST, SITE_URL } from "../config/site";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/**
 * A support link of the site: "/c/<one segment>" with a ticket id in `kayit` opens that ticket,
 * without one but with a fragment starting "destek" the support area (ticket null). A `kayit` that
 * is not a ticket id makes it no support link.
 */
export function parseSupportLink(address: string): { ticket: string | null } | null {
  let url: URL;
  try {
    url = new URL(address, SITE_URL);
  } catch {
    return null;
  }
  if (url.protocol !== "https:" || (url.host !== SITE_HOST && url.host !== `www.${SITE_HOST}`)) return null;
  if (!/^\/c\/[^/]+\/?$/.test(url.pathname)) return null;
  const ticket = (url.searchParams.get("kayit") ?? "").trim().toLowerCase();
  if (ticket) return UUID.test(ticket) ? { ticket } : null;
  if (url.hash.slice(1).split("/")[0] === "destek") return { ticket: null };
  return null;
}
