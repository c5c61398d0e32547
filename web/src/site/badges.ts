import { bilingual } from "../i18n/language";
import type { Badge } from "./communityModels";

type BadgeRow = { scope: "member" | "community"; name: [string, string]; rule: [string, string] };

const TABLE: Record<string, BadgeRow> = {
  kurucu: { scope: "member", name: ["Founder", "Kurucu"], rule: ["Founded the community.", "Topluluğu kurdu."] },
  ilk10: { scope: "member", name: ["First 10", "İlk 10"], rule: ["One of the first ten members.", "İlk on üyeden biri."] },
  cozum: { scope: "member", name: ["Solution master", "Çözüm ustası"], rule: ["Three replies chosen as the solution.", "Üç yanıtı çözüm seçildi."] },
  sohbet: { scope: "member", name: ["Chat star", "Sohbet yıldızı"], rule: ["Top three in chat over the last 30 days.", "Son 30 günde sohbette ilk üçte."] },
  sadik: { scope: "member", name: ["Loyal member", "Sadık üye"], rule: ["Member for 90 days.", "90 gündür üye."] },
  resmi: { scope: "community", name: ["Official", "Resmî"], rule: ["Given only by the QUV team.", "Yalnız QUV ekibi verir."] },
  dogrulanmis: { scope: "community", name: ["Verified", "Doğrulanmış"], rule: ["Partner publisher community.", "İş ortağı yayıncı topluluğu."] },
  "buyuyen-100": { scope: "community", name: ["Growing 100", "Büyüyen 100"], rule: ["Reached 100 members.", "100 üyeye ulaştı."] },
  "buyuyen-1000": { scope: "community", name: ["Growing 1000", "Büyüyen 1000"], rule: ["Reached 1000 members.", "1000 üyeye ulaştı."] },
  canli: { scope: "community", name: ["Lively", "Canlı"], rule: ["20+ topics, replies or messages this week.", "Bu hafta 20’den fazla konu, yanıt ya da mesaj."] },
  yardimsever: { scope: "community", name: ["Helpful", "Yardımsever"], rule: ["10 topics solved.", "10 konu çözüldü."] },
  yil: { scope: "community", name: ["Anniversary", "Yıl dönümü"], rule: ["Anniversary of its founding.", "Kuruluşunun yıl dönümü."] },
};

export function knownBadge(key: string): boolean {
  return Object.hasOwn(TABLE, key);
}

export function memberScopeBadge(key: string): boolean {
  return knownBadge(key) && TABLE[key].scope === "member";
}

/** A badge's name; an unknown key shows as written. */
export function badgeName(key: string): string {
  return knownBadge(key) ? bilingual(...TABLE[key].name) : key;
}

export function badgeRule(key: string): string | undefined {
  return knownBadge(key) ? bilingual(...TABLE[key].rule) : undefined;
}

/** What is left to earn a badge with goal g, for the keys that have such a text. */
export function badgeGoalText(key: string, goal: number): string | undefined {
  if (key.startsWith("buyuyen-")) return bilingual(`Reach ${goal} members`, `${goal} üyeye ulaş`);
  switch (key) {
    case "yardimsever":
      return bilingual(`${goal} topics marked solved`, `${goal} konu çözüldü olarak işaretlensin`);
    case "canli":
      return bilingual(`${goal} posts and messages this week from at least five members`, `Bu hafta en az beş üyeden ${goal} konu, yanıt ya da mesaj`);
    case "cozum":
      return bilingual(`${goal} of your replies chosen as the solution`, `${goal} yanıtın çözüm seçilsin`);
    case "sadik":
      return bilingual(`Be a member for ${goal} days`, `${goal} gün üye kal`);
    default:
      return undefined;
  }
}

/** One badge of a person as site_badges writes it; `at` is when it was earned, in milliseconds. */
export type PersonBadge = { key: string; community?: { name?: string | null; slug?: string | null } | null; at?: number | null };
export type BadgeGroup = { key: string; name: string; rule: string; communities: string[]; at?: number };

/** A person's badges, one group per known key with the communities that gave it and the latest date. */
export function groupBadges(badges: readonly PersonBadge[]): BadgeGroup[] {
  const groups = new Map<string, BadgeGroup>();
  for (const badge of badges) {
    if (!knownBadge(badge.key)) continue;
    let group = groups.get(badge.key);
    if (!group) {
      group = { key: badge.key, name: badgeName(badge.key), rule: badgeRule(badge.key)!, communities: [] };
      groups.set(badge.key, group);
    }
    const community = badge.community?.name?.trim() || badge.community?.slug || "";
    if (community && !group.communities.includes(community)) group.communities.push(community);
    if (badge.at && (!group.at || badge.at > group.at)) group.at = badge.at;
  }
  return [...groups.values()];
}

/** The rule of a group, and where it was earned. */
export function groupRuleLine(group: BadgeGroup): string {
  const names = group.communities;
  if (names.length === 0) return group.rule;
  const and = bilingual(" and ", " ve ");
  const list = names.length === 1 ? names[0] : `${names.slice(0, -1).join(", ")}${and}${names[names.length - 1]}`;
  return `${group.rule} ${bilingual(`In ${list}.`, `${list} topluluğunda.`)}`;
}

export type EarnedBadge = Badge & { mine: boolean };
export type BadgeProgress = { key: string; have: number; goal: number };

/**
 * The badge section of a community: earned badges (the community's, then the viewer's own and the
 * chat star, the first of a key winning) and the progress toward the known badges not earned yet.
 */
export function badgeSection(
  community: { community?: Badge[]; progress?: Record<string, [number, number]>; stars?: string[] } | null | undefined,
  mine: { mine?: Badge[]; progress?: Record<string, [number, number]> } | null | undefined,
  viewer: string | undefined,
): { earned: EarnedBadge[]; progress: BadgeProgress[] } {
  const earned: EarnedBadge[] = [];
  const add = (badge: Badge, own: boolean) => {
    if (!earned.some((entry) => entry.key === badge.key)) earned.push({ ...badge, mine: own });
  };
  for (const badge of community?.community ?? []) add(badge, false);
  for (const badge of mine?.mine ?? []) add(badge, true);
  if (viewer && community?.stars?.includes(viewer)) add({ key: "sohbet" }, true);
  const merged = { ...(community?.progress ?? {}), ...(mine?.progress ?? {}) };
  const progress = Object.entries(merged)
    .filter(([key]) => knownBadge(key) && !earned.some((entry) => entry.key === key))
    .map(([key, [have, goal]]) => ({ key, have, goal }));
  return { earned, progress };
}

export function progressPercent(have: number, goal: number): number {
  return goal === 0 ? 0 : Math.min(100, Math.round((have / goal) * 100));
}

/** A member row's badges: the member-scope ones, and the chat star for the stars. */
export function memberBadges(badges: readonly (string | { key: string })[] | null | undefined, star: boolean): string[] {
  const keys: string[] = [];
  for (const badge of badges ?? []) {
    const key = typeof badge === "string" ? badge : badge.key;
    if (memberScopeBadge(key) && !keys.includes(key)) keys.push(key);
  }
  if (star && !keys.includes("sohbet")) keys.push("sohbet");
  return keys;
}
