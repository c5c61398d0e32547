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
