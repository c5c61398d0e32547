import { bilingual } from "../i18n/language";
import { formatFixed, formatPercent, formatSignedPercent } from "../i18n/format";
import { SITE_URL } from "../config/site";

export const whole = (n: number) => formatFixed(n, 0);
export const oneDecimal = (n: number) => formatFixed(n, 1);
export const successText = (n: number) => formatPercent(n);
export const changeText = (n: number) => formatSignedPercent(n);

export function kindLabel(kind: string): string {
  if (kind === "free") return bilingual("Free", "Ücretsiz");
  if (kind === "paid" || kind === "katalog") return bilingual("Paid", "Ücretli");
  if (kind === "quv") return "QUV";
  return bilingual("Community", "Topluluk");
}

/** A row's link when it stays on the site (same origin, no credentials); otherwise none. */
export function acceptedLink(href: string): string | null {
  if (!href) return null;
  try {
    const url = new URL(href, SITE_URL);
    const site = new URL(SITE_URL);
    if (url.origin !== site.origin || url.username || url.password) return null;
    return url.href;
  } catch {
    return null;
  }
}

export function agentLabel(key: string, names: { key: string; name: string }[]): string {
  return names.find((agent) => agent.key === key)?.name || key;
}
