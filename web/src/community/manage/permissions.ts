import type { TextPair } from "../../i18n/language";
import { PERMISSION_BITS } from "./capabilities";

export type PermissionKey = keyof typeof PERMISSION_BITS;

export const ALL_PERMISSIONS = 127;
/** What a new moderator starts with: the first four rights. */
export const NEW_MODERATOR_PERMISSIONS = 15;
export const MAX_MODERATORS = 10;

export const PERMISSION_LIST: readonly { key: PermissionKey; bit: number; label: TextPair; hint: TextPair }[] = [
  {
    key: "requests",
    bit: 1,
    label: { en: "Approve join requests", tr: "Katılma isteklerini onaylama" },
    hint: { en: "Requests and invitations in an approval community", tr: "Onaylı toplulukta istekler ve davetler" },
  },
  {
    key: "members",
    bit: 2,
    label: { en: "Remove and ban members", tr: "Üyeleri çıkarma ve yasaklama" },
    hint: { en: "Cannot remove the owner or other moderators", tr: "Sahibi ya da diğer moderatörleri çıkaramaz" },
  },
  {
    key: "topics",
    bit: 4,
    label: { en: "Pin, close and delete topics", tr: "Konuları sabitleme, kapatma ve silme" },
    hint: { en: "A deleted topic is recorded in the log", tr: "Silinen konu kayda geçer" },
  },
  {
    key: "chat",
    bit: 8,
    label: { en: "Delete chat messages", tr: "Sohbet mesajlarını silme" },
    hint: { en: "Slow mode does not apply to them", tr: "Yavaş mod onlara uygulanmaz" },
  },
  {
    key: "edit",
    bit: 16,
    label: { en: "About, rules and pictures", tr: "Hakkında, kurallar ve görseller" },
    hint: { en: "Name, address and visibility stay with the owner", tr: "Ad, adres ve görünürlük sahipte kalır" },
  },
  {
    key: "insights",
    bit: 32,
    label: { en: "See insights", tr: "İstatistikleri görme" },
    hint: { en: "Totals only, no people", tr: "Yalnız toplamlar, kişiler yok" },
  },
  {
    key: "announce",
    bit: 64,
    label: { en: "Post announcements for the community", tr: "Topluluk adına duyuru yazma" },
    hint: { en: "Writes in the announcement channel", tr: "Duyuru kanalına yazar" },
  },
];

/**
 * A moderator's rights as the list gave them. A row without a number is unknown, never taken as
 * every right: a value built from a guess would grant what the owner never gave.
 */
export function knownPermissions(perms: unknown): number | null {
  return typeof perms === "number" && Number.isInteger(perms) && perms >= 0 && perms <= ALL_PERMISSIONS ? perms : null;
}

/** The value after ticking or clearing one box. */
export function togglePermission(old: number, bit: number, on: boolean): number {
  return on ? (old | bit) & ALL_PERMISSIONS : old & ~bit & ALL_PERMISSIONS;
}

/** How many of the seven rights are set. */
export function permissionCount(perms: number): number {
  return PERMISSION_LIST.filter((entry) => (perms & entry.bit) !== 0).length;
}
