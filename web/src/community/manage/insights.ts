import { bilingual, pick, type TextPair } from "../../i18n/language";
import { formatNumber } from "../../i18n/format";

export type InsightCounters = {
  views: number | null;
  visitors: number | null;
  joins: number | null;
  leaves: number | null;
  requests: number | null;
  topics: number | null;
  replies: number | null;
  votes: number | null;
  messages: number | null;
};

export type InsightDay = InsightCounters & { day: string };

export type Insights = {
  days: InsightDay[];
  totals: InsightCounters;
  previous: InsightCounters;
  sources: Record<string, number | null>;
  tabs: Record<string, number | null>;
  clicks: Record<string, number | null>;
  heat: (number | null)[][];
  topTopics?: InsightTopic[];
  topMembers?: InsightMember[];
  members: number | null;
  since: number | null;
};

export type InsightTopic = { id: string; title: string; replies: number | null; votes: number | null; solved?: boolean | null };

export type InsightMember = {
  id: string;
  name: string;
  handle?: string | null;
  staff?: boolean | null;
  topics: number | null;
  replies: number | null;
  messages: number | null;
};

/** A count under 5 comes as null or negative: it is masked. */
export function masked(count: number | null | undefined): boolean {
  return count === null || count === undefined || count < 0;
}

const n = (count: number | null | undefined) => (masked(count) ? 0 : (count as number));

export type Tile = { key: string; label: TextPair; value: number | null; previous: number | null; maskable: boolean };

export function insightTiles(insights: Pick<Insights, "totals" | "previous">): Tile[] {
  const { totals, previous } = insights;
  const activity = (c: InsightCounters) => n(c.topics) + n(c.replies) + n(c.votes) + n(c.messages);
  const shown = (count: number | null) => (masked(count) ? null : count);
  return [
    { key: "views", label: { en: "Views", tr: "Görüntülenme" }, value: shown(totals.views), previous: shown(previous.views), maskable: true },
    {
      key: "visitors",
      label: { en: "Unique visitors", tr: "Tekil ziyaretçi" },
      value: shown(totals.visitors),
      previous: shown(previous.visitors),
      maskable: true,
    },
    { key: "joins", label: { en: "Joined", tr: "Katılan" }, value: n(totals.joins), previous: n(previous.joins), maskable: false },
    {
      key: "growth",
      label: { en: "Net growth", tr: "Net büyüme" },
      value: n(totals.joins) - n(totals.leaves),
      previous: n(previous.joins) - n(previous.leaves),
      maskable: false,
    },
    { key: "activity", label: { en: "Activity", tr: "Etkinlik" }, value: activity(totals), previous: activity(previous), maskable: false },
  ];
}

export function tileValueText(value: number | null): string {
  return value === null ? bilingual("Fewer than 5", "5’ten az") : formatNumber(value);
}

/** A count that is never masked on screen: a missing one reads 0. */
export function countText(count: number | null | undefined): string {
  return formatNumber(n(count));
}

/** A count that may be masked: under 5 reads "Fewer than 5". */
export function maskedCountText(count: number | null | undefined): string {
  return tileValueText(masked(count) ? null : (count as number));
}

/** How a tile compares with the period before; none when either side is masked. */
export function comparisonText(tile: Pick<Tile, "value" | "previous">, days: number): string | null {
  if (tile.value === null || tile.previous === null) return null;
  const difference = tile.value - tile.previous;
  if (difference === 0) return bilingual(`No change vs the previous ${days} days`, `önceki ${days} güne göre değişmedi`);
  const sign = difference > 0 ? "+" : "\u2212";
  const amount =
    tile.previous > 0 && tile.value >= 0 ? `${Math.round((Math.abs(difference) / tile.previous) * 100)}%` : formatNumber(Math.abs(difference));
  return bilingual(`${sign}${amount} vs the previous ${days} days`, `önceki ${days} güne göre ${sign}${amount}`);
}

/** Nothing at all was counted in the period. */
export function quietPeriod(totals: InsightCounters): boolean {
  return (
    totals.views === 0 &&
    totals.visitors === 0 &&
    [totals.joins, totals.leaves, totals.requests, totals.topics, totals.replies, totals.votes, totals.messages].every((count) => n(count) === 0)
  );
}

/** A column's share of the chart's height; a masked day stands at 2.5. */
export function columnHeight(views: number | null, days: { views: number | null }[]): number {
  const highest = Math.max(5, ...days.map((day) => n(day.views)));
  return (masked(views) ? 2.5 : (views as number)) / highest;
}

export const SOURCE_WORDS: Record<string, TextPair> = {
  dizin: { en: "Community directory", tr: "Topluluk dizini" },
  kesfet: { en: "Explore", tr: "Keşfet" },
  arama: { en: "Search", tr: "Arama" },
  profil: { en: "Profiles", tr: "Profiller" },
  dis: { en: "Other sites", tr: "Diğer siteler" },
  dogrudan: { en: "Direct", tr: "Doğrudan" },
};

export const TAB_WORDS: Record<string, TextPair> = {
  yenilikler: { en: "News", tr: "Yenilikler" },
  onerilenler: { en: "Picks", tr: "Önerilenler" },
  yayincilar: { en: "Publishers", tr: "Yayıncılar" },
  destek: { en: "Support", tr: "Destek" },
  guncellemeler: { en: "Updates", tr: "Güncellemeler" },
  konular: { en: "Topics", tr: "Konular" },
  sohbet: { en: "Chat", tr: "Sohbet" },
  uyeler: { en: "Members", tr: "Üyeler" },
  hakkinda: { en: "About", tr: "Hakkında" },
};

export const CLICK_WORDS: Record<string, TextPair> = {
  konu: { en: "Topic cards", tr: "Konu kartları" },
  skill: { en: "Skill links", tr: "Skill bağlantıları" },
  katil: { en: "Join button", tr: "Katıl düğmesi" },
  uye: { en: "Member profiles", tr: "Üye profilleri" },
};

export type Bar = { word: string; label: string; count: number; masked: boolean; share: number };

/** The known words with a count other than 0, highest first; a masked count ranks as 1. */
export function rankedBars(counts: Record<string, number | null>, words: Record<string, TextPair>): Bar[] {
  const rows = Object.entries(counts)
    .filter(([word, count]) => Object.hasOwn(words, word) && count !== 0)
    .map(([word, count]) => ({ word, label: pick(words[word]), count: masked(count) ? 1 : (count as number), masked: masked(count) }));
  rows.sort((a, b) => b.count - a.count || a.label.localeCompare(b.label));
  const highest = Math.max(1, ...rows.map((row) => row.count));
  return rows.map((row) => ({ ...row, share: row.count / highest }));
}

const WEEKDAYS: TextPair[] = [
  { en: "Monday", tr: "Pazartesi" },
  { en: "Tuesday", tr: "Salı" },
  { en: "Wednesday", tr: "Çarşamba" },
  { en: "Thursday", tr: "Perşembe" },
  { en: "Friday", tr: "Cuma" },
  { en: "Saturday", tr: "Cumartesi" },
  { en: "Sunday", tr: "Pazar" },
];

/** The three busiest chat hours; masked cells count 1, ties keep the earlier day and hour. */
export function busiestHours(heat: (number | null)[][]): string[] {
  const cells: { day: number; hour: number; count: number }[] = [];
  heat.slice(0, 7).forEach((row, day) =>
    row.slice(0, 24).forEach((count, hour) => {
      if (count !== 0) cells.push({ day, hour, count: masked(count) ? 1 : (count as number) });
    }),
  );
  cells.sort((a, b) => b.count - a.count || a.day - b.day || a.hour - b.hour);
  return cells.slice(0, 3).map((cell) => `${pick(WEEKDAYS[cell.day])} ${String(cell.hour).padStart(2, "0")}:00`);
}
