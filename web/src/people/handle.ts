import { KNOWN_AGENT_IDS } from "../desktop/agents";

const RESERVED = new Set([
  ..."admin api app auth agent badge benchmark benchmarkresults dev developers earn explore feed field green legal library login set studio skill profile panel plans account about guide community product bundle sitemap sitemaps contact people messages index sustainability unsubscribe media bayrak i18n llms robots pricing".split(" "),
  ...KNOWN_AGENT_IDS,
  ..."quv quvskills anthropic official support help mod moderator root system null undefined www mail quv_skills quv_team quv_ekibi staff team resmi destek verified kutuphane rehber topluluk abonelik hakkinda iletisim kazan giris surdurulebilirlik site-haritasi hesap profil paket urun yonetim alan ajan yasal yesil rozet".split(" "),
]);

const PHRASES = ["quv skills", "quv ekibi", "quv team", "quv destek", "quv support", "quv admin", "quv mod", "quv yonet", "quv guvenlik", "quv security", "quv help", "quv odeme", "quv billing", "destek ekibi", "support team"];
const WORDS = ["resmi", "official", "verified", "dogrulanmis", "staff"];

const LOOKALIKES: Record<string, string> = { "0": "o", "1": "l", "3": "e", "4": "a", "5": "s", "7": "t", i: "l", ı: "l" };

/** The text as an impersonation check reads it: folded, marks and look-alike digits flattened, words split by single spaces. */
export function impersonationForm(text: string): string {
  return text
    .normalize("NFKC")
    .toLocaleLowerCase("tr")
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .replace(/[013457iı]/g, (c) => LOOKALIKES[c])
    .replace(/[^\p{L}\p{N}]+/gu, " ")
    .trim();
}

function spacedPattern(phrase: string): string {
  return Array.from(impersonationForm(phrase).replace(/ /g, ""))
    .map((c) => c.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"))
    .join(" ?");
}

const IMPERSONATION = new RegExp(
  `(?:^| )(?:(?:${PHRASES.map(spacedPattern).join("|")})|(?:${WORDS.map(spacedPattern).join("|")})(?: |$))`,
  "u",
);

/** Whether a name or handle reads as the team's or an official account's. */
export function looksLikeImpersonation(text: string): boolean {
  return IMPERSONATION.test(impersonationForm(text));
}

/** The handle as stored: trimmed, without a leading "@", lower-cased. */
export function normalHandle(text: string): string {
  return text.trim().replace(/^@/, "").toLowerCase();
}

const HANDLE = /^[a-z0-9]+(?:_[a-z0-9]+)*$/;

/** What is wrong with a handle: "format", "reserved", or null when it may be used. */
export function handleProblem(text: string): "format" | "reserved" | null {
  const handle = normalHandle(text);
  if (handle.length < 3 || handle.length > 20 || !HANDLE.test(handle)) return "format";
  if (RESERVED.has(handle) || looksLikeImpersonation(handle)) return "reserved";
  return null;
}
