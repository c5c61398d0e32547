import { bilingual } from "../i18n/language";
import { codeText } from "../site/errors";

export const LIMITS = {
  title: { min: 6, max: 120 },
  body: { min: 10, max: 4000 },
  reply: { min: 3, max: 600 },
} as const;

export type CheckResult = "required" | "too-short" | "too-long" | "kanal" | undefined;

/** Checks a text against its limits, counted on the trimmed text in UTF-16 code units. */
export function checkText(text: string, field: keyof typeof LIMITS): CheckResult {
  const length = text.trim().length;
  if (length === 0) return "required";
  if (length < LIMITS[field].min) return "too-short";
  if (length > LIMITS[field].max) return "too-long";
  return undefined;
}

/** The message a field shows for its check result; English names max + 1, Turkish names max. */
export function fieldMessage(result: CheckResult, field: keyof typeof LIMITS): string {
  const { min, max } = LIMITS[field];
  switch (result) {
    case "too-short":
      return bilingual(`Write at least ${min} characters.`, `En az ${min} karakter yaz.`);
    case "too-long":
      return bilingual(`Keep it under ${max + 1} characters.`, `En fazla ${max} karakter olabilir.`);
    case "kanal":
      return codeText("kanal");
    default:
      return bilingual("This field is required.", "Bu alan gerekli.");
  }
}
