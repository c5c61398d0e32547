import { formatShortDate } from "../i18n/format";
import { bilingual } from "../i18n/language";
import { postTime, type UpdatePost } from "./posts";

export type MeasureLabel = { label: string; tone: "outline" | "success" | "neutral"; explanation: string };

export function measureLabel(measure: unknown): MeasureLabel | undefined {
  switch (measure) {
    case "queued":
      return {
        label: bilingual("Queued for measuring", "Ölçüm sırasında"),
        tone: "outline",
        explanation: bilingual("QUV will measure this version on real agent tasks soon.", "QUV bu sürümü yakında gerçek ajan görevlerinde ölçecek."),
      };
    case "measuring":
      return {
        label: bilingual("Measuring", "Ölçülüyor"),
        tone: "outline",
        explanation: bilingual("QUV is measuring this version on real agent tasks.", "QUV bu sürümü gerçek ajan görevlerinde ölçüyor."),
      };
    case "measured":
      return {
        label: bilingual("Measured", "Ölçüldü"),
        tone: "success",
        explanation: bilingual("QUV measured this version on real agent tasks.", "QUV bu sürümü gerçek ajan görevlerinde ölçtü."),
      };
    case "stale":
      return {
        label: bilingual("Not measured yet", "Henüz ölçülemedi"),
        tone: "neutral",
        explanation: bilingual("The measurement did not finish in time. The previous score still applies.", "Ölçüm zamanında bitmedi. Önceki puan geçerli."),
      };
    default:
      return undefined;
  }
}

export type ScoreChange = { before: number; after: number; delta: string; direction: "up" | "down" | "same" };

export function scoreChange(post: UpdatePost): ScoreChange | undefined {
  const { before, after } = post;
  if (post.measure !== "measured" || typeof before !== "number" || typeof after !== "number" || !Number.isFinite(before) || !Number.isFinite(after)) return undefined;
  const delta = Math.round((after - before) * 10) / 10;
  const text = delta > 0 ? `+${delta}` : delta < 0 ? `\u2212${Math.abs(delta)}` : "±0";
  return { before, after, delta: text, direction: delta > 0 ? "up" : delta < 0 ? "down" : "same" };
}

/** The announcement's own text, unless it only repeats the note or the generated line. */
export function announcementText(post: UpdatePost): string {
  const body = (post.post?.body ?? "").trim();
  if (!body) return "";
  const note = (post.note ?? "").trim();
  if (body === note) return "";
  const generated = `${post.title ?? ""} ${post.version ?? ""} güncellendi.${note ? ` ${note}` : ""}`.slice(0, 1000).trim();
  return body === generated ? "" : body;
}

/** A post date as day, short month and year, or the unknown-date text. */
export function postDate(at: unknown): string {
  const ms = postTime(at);
  if (ms === undefined) return bilingual("Date unknown", "Tarih bilinmiyor");
  return formatShortDate(new Date(ms));
}

export function versionText(version: unknown): string {
  return `v${String(version ?? "").replace(/^[vV]/, "")}`;
}
