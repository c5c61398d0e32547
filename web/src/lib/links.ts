import { SITE_HOST } from "../config/site";

/** Resolves an address against a base; answers it only for https without user information. */
export function safeLink(address: string, base?: string): string | undefined {
  let url: URL;
  try {
    url = base ? new URL(address, base) : new URL(address);
  } catch {
    return undefined;
  }
  if (url.protocol !== "https:" || url.username || url.password) return undefined;
  return url.href;
}

export type LinkDestination = { kind: "site"; path: string } | { kind: "browser"; host: string };

/** The host of an address, or the whole address when it does not parse. */
export function addressHost(address: string): string {
  try {
    return new URL(address).host || address;
  } catch {
    return address;
  }
}

/**
 * Where a link goes: pages of the service's site open in the site window inside the desktop
 * host (sign-in pages under "/auth/" excepted); everything else goes to the browser.
 */
export function linkDestination(address: string, native: boolean): LinkDestination {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return { kind: "browser", host: address };
  }
  const siteHost = url.host === SITE_HOST || url.host === `www.${SITE_HOST}`;
  if (siteHost && native && !url.pathname.startsWith("/auth/")) {
    return { kind: "site", path: url.pathname.replace(/^\/+/, "") + url.search + url.hash };
  }
  return { kind: "browser", host: url.host };
}
