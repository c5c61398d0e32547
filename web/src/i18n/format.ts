import { LanguageStore, locale, localeOf, type Language } from "./language";

const numberFormats = new Map<string, Intl.NumberFormat>();

/**
 * The number formatter for a locale and options, made once: building one costs far more than using it,
 * and a page of cards formats several numbers per card. Two locales and a handful of option sets keep
 * the cache small.
 */
function numberFormat(tag: string, options: Intl.NumberFormatOptions = {}): Intl.NumberFormat {
  const key = `${tag} ${JSON.stringify(options)}`;
  let format = numberFormats.get(key);
  if (!format) {
    format = new Intl.NumberFormat(tag, options);
    numberFormats.set(key, format);
  }
  return format;
}

/** A number in the page's language, or in the one given (a block shown in another language). */
export function formatNumber(n: number, language: Language = LanguageStore.language()): string {
  return numberFormat(localeOf(language)).format(n);
}

/** Up to `digits` decimals, without trailing zeros, such as "1.5" or "2". */
export function formatDecimal(n: number, digits: number): string {
  return numberFormat(locale(), { maximumFractionDigits: digits }).format(n);
}

/**
 * US dollars: with cents always (an estimate per sale), or only when the amount has any (a price:
 * "$25", "$12.50").
 */
export function formatUsd(amount: number, cents: "always" | "when-any" = "when-any"): string {
  const digits = cents === "when-any" && Number.isInteger(amount) ? 0 : 2;
  return numberFormat(locale(), { style: "currency", currency: "USD", minimumFractionDigits: digits, maximumFractionDigits: digits }).format(amount);
}

export function formatCompact(n: number): string {
  return numberFormat(locale(), { notation: "compact", maximumFractionDigits: 1 }).format(n);
}

/** A count in the locale's long compact words, such as "2.3 million". */
export function formatCompactLong(n: number): string {
  return numberFormat(locale(), { notation: "compact", compactDisplay: "long", maximumFractionDigits: 1 }).format(n);
}

export function formatPlus(n: number, plus: boolean): string {
  return formatNumber(n) + (plus ? "+" : "");
}

export function formatFixed(n: number, digits = 0): string {
  return numberFormat(locale(), {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  }).format(n);
}

export function formatPercent(n: number, digits = 0): string {
  return numberFormat(locale(), { style: "percent", maximumFractionDigits: digits }).format(n / 100);
}

export function formatSignedPercent(n: number): string {
  const body = numberFormat(locale(), {
    style: "percent",
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
  }).format(Math.abs(n) / 100);
  if (n > 0) return `+${body}`;
  if (n < 0) return `\u2212${body}`;
  return body;
}

export type EnglishPair = [singular: string, plural: string];

export function countWord(n: number, english: EnglishPair, turkish: string, plus = false): string {
  if (LanguageStore.language() === "tr") return turkish;
  return n === 1 && !plus ? english[0] : english[1];
}

export function countLabel(n: number, english: EnglishPair, turkish: string, plus = false): string {
  return `${formatPlus(n, plus)} ${countWord(n, english, turkish, plus)}`;
}

function dateFormat(options: Intl.DateTimeFormatOptions, date: Date): string {
  return new Intl.DateTimeFormat(locale(), options).format(date);
}

export function formatWeekdayDate(date: Date = new Date()): string {
  return dateFormat({ weekday: "long", day: "numeric", month: "long" }, date);
}

export function formatShortDate(date: Date): string {
  return dateFormat({ day: "numeric", month: "short", year: "numeric" }, date);
}

/** Day and short month, such as "4 Mar". */
export function formatDayMonth(date: Date): string {
  return dateFormat({ day: "numeric", month: "short" }, date);
}

export function formatDateTime(date: Date): string {
  return dateFormat(
    { day: "numeric", month: "short", year: "numeric", hour: "2-digit", minute: "2-digit" },
    date,
  );
}

/** Short month, day, hour and minute, such as "Mar 4, 09:30". */
export function formatMonthDayTime(date: Date): string {
  return dateFormat({ day: "numeric", month: "short", hour: "2-digit", minute: "2-digit" }, date);
}

/** Month and year, such as "March 2025". */
export function formatMonthYear(date: Date): string {
  return dateFormat({ month: "long", year: "numeric" }, date);
}

export function formatLongDate(date: Date): string {
  return dateFormat({ day: "numeric", month: "long", year: "numeric" }, date);
}

export function formatTime(date: Date): string {
  return dateFormat({ hour: "2-digit", minute: "2-digit" }, date);
}

function localMidnight(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

export function formatDayLabel(date: Date, now: Date = new Date()): string {
  const days = Math.round((localMidnight(now) - localMidnight(date)) / 86_400_000);
  const tr = LanguageStore.language() === "tr";
  if (days === 0) return tr ? "Bugün" : "Today";
  if (days === 1) return tr ? "Dün" : "Yesterday";
  const options: Intl.DateTimeFormatOptions = { weekday: "long", day: "numeric", month: "long" };
  if (date.getFullYear() !== now.getFullYear()) options.year = "numeric";
  return dateFormat(options, date);
}

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

export function formatIsoDay(text: string): string {
  const match = ISO_DAY.exec(text);
  if (!match) return text;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day, 12));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) {
    return text;
  }
  return dateFormat({ day: "numeric", month: "short", timeZone: "UTC" }, date);
}

/** A distance in one unit, in words where the language has them: "5 minutes ago", "in 2 hours", "yesterday". */
export function formatRelativeIn(value: number, unit: Intl.RelativeTimeFormatUnit): string {
  return new Intl.RelativeTimeFormat(locale(), { numeric: "auto" }).format(value, unit);
}

export function formatRelative(time: Date, now: Date = new Date()): string {
  const s = Math.round((time.getTime() - now.getTime()) / 1000);
  const a = Math.abs(s);
  const always = new Intl.RelativeTimeFormat(locale(), { numeric: "always" });
  if (a < 60) return formatRelativeIn(0, "second");
  if (a < 3600) return always.format(Math.round(s / 60), "minute");
  if (a < 86_400) return always.format(Math.round(s / 3600), "hour");
  if (a < 604_800) return formatRelativeIn(Math.round(s / 86_400), "day");
  return formatShortDate(time);
}
