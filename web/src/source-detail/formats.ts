import { bilingual } from "../i18n/language";
import { formatDateTime, formatDecimal, formatLongDate, formatNumber } from "../i18n/format";

/** A date of a source record: a number counts as seconds; unreadable values say so. */
export function sourceDate(value: unknown, withTime = false): string {
  let date: Date | undefined;
  if (typeof value === "number" && Number.isFinite(value)) date = new Date(value * 1000);
  else if (typeof value === "string" && value.trim()) date = new Date(value);
  if (!date || Number.isNaN(date.getTime())) return bilingual("Date unavailable", "Tarih belirtilmemiş");
  return withTime ? formatDateTime(date) : formatLongDate(date);
}

export function fileSize(size: unknown): string {
  if (typeof size !== "number" || !(size > 0)) return "—";
  if (size < 1024) return `${formatNumber(size)} B`;
  return `${formatDecimal(size / 1024, 1)} KB`;
}

export function isZeroRevision(revision: string | undefined): boolean {
  return !!revision && /^0+$/.test(revision);
}
