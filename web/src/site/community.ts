import { bilingual } from "../i18n/language";

/** The channels of a community's discussions, with the index of their dot colour. */
export const COMMUNITY_CHANNELS: readonly { key: string; en: string; tr: string; dot: number }[] = [
  { key: "genel", en: "General", tr: "Genel", dot: 7 },
  { key: "yardim", en: "Help", tr: "Yardım", dot: 4 },
  { key: "vitrin", en: "Showcase", tr: "Vitrin", dot: 2 },
  { key: "benchmark", en: "Benchmark", tr: "Benchmark", dot: 6 },
  { key: "fikir", en: "Ideas", tr: "Fikirler", dot: 8 },
  { key: "duyuru", en: "Announcements", tr: "Duyurular", dot: 1 },
];

export function communityMemberLabel(): string {
  return bilingual("Community member", "Topluluk üyesi");
}

/** The key that opens a person's profile: the handle, else the id; none when empty. */
export function profileKey(person: { handle?: string | null; id?: string | null }): string | undefined {
  const key = (person.handle || person.id || "").trim().replace(/^@/, "");
  return key || undefined;
}
