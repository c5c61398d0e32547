import { bilingual } from "../i18n/language";
import { formatDayLabel, formatRelativeIn, formatTime } from "../i18n/format";
import type { NotificationItem } from "./poller";

export const KNOWN_KINDS = [
  "yanit",
  "satis",
  "kredi",
  "plan",
  "inceleme",
  "jeton",
  "rozet",
  "topluluk-rozet",
  "guncelleme",
  "takip",
  "baglanti",
  "mesaj",
  "topluluk",
  "destek",
] as const;

const KIND_LABELS: Record<string, [string, string]> = {
  yanit: ["Reply", "Yanıt"],
  satis: ["Sale", "Satış"],
  kredi: ["Credits", "Kredi"],
  plan: ["Plan", "Plan"],
  inceleme: ["Review", "İnceleme"],
  jeton: ["Tokens", "Jeton"],
  rozet: ["Badge", "Rozet"],
  "topluluk-rozet": ["Community badge", "Topluluk rozeti"],
  guncelleme: ["Update", "Güncelleme"],
  takip: ["Follower", "Takipçi"],
  baglanti: ["Connection", "Bağlantı"],
  mesaj: ["Message", "Mesaj"],
  topluluk: ["Community", "Topluluk"],
  destek: ["Support", "Destek"],
};

export function isKnownKind(kind: string): boolean {
  return Object.hasOwn(KIND_LABELS, kind);
}

export function kindLabel(kind: string): string {
  const label = Object.hasOwn(KIND_LABELS, kind) ? KIND_LABELS[kind] : ["Notification", "Bildirim"];
  return bilingual(label[0], label[1]);
}

export type DayGroup = { key: string; label: string; items: NotificationItem[] };

const timeOf = (item: NotificationItem): number => Date.parse(item.at);

/** Newest first, grouped by local calendar day; items without a valid time end in "Earlier". */
export function groupByDay(items: NotificationItem[], now: Date = new Date()): DayGroup[] {
  const sorted = items
    .map((item, index) => ({ item, index, time: timeOf(item) }))
    .sort((a, b) => {
      const aBad = Number.isNaN(a.time);
      const bBad = Number.isNaN(b.time);
      if (aBad !== bBad) return aBad ? 1 : -1;
      if (!aBad && a.time !== b.time) return b.time - a.time;
      return a.index - b.index;
    });
  const groups: DayGroup[] = [];
  for (const { item, time } of sorted) {
    let key = "earlier";
    let label = bilingual("Earlier", "Daha önce");
    if (!Number.isNaN(time)) {
      const date = new Date(time);
      key = `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
      label = formatDayLabel(date, now);
    }
    const last = groups[groups.length - 1];
    if (last?.key === key) last.items.push(item);
    else groups.push({ key, label, items: [item] });
  }
  return groups;
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** "just now", minutes or hours for today's items; the hour and minute for another day's. */
export function shortTime(at: string, now: Date = new Date()): string {
  const time = Date.parse(at);
  if (Number.isNaN(time)) return "";
  const date = new Date(time);
  if (!sameDay(date, now)) return formatTime(date);
  const seconds = Math.round((time - now.getTime()) / 1000);
  if (Math.abs(seconds) < 60) return bilingual("just now", "az önce");
  return Math.abs(seconds) < 3600 ? formatRelativeIn(Math.round(seconds / 60), "minute") : formatRelativeIn(Math.round(seconds / 3600), "hour");
}
