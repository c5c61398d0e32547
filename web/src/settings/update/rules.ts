import { bilingual, pick, type TextPair } from "../../i18n/language";
import { compareVersions } from "./version";
import { BUSY_PHASES, type Attempt, type UpdateState } from "./state";

export const HOUR_MS = 3_600_000;
export const ATTEMPT_WINDOW_MS = 24 * HOUR_MS;
export const FIRST_CHECK_MS = 1_500;
export const INSTALL_AT_START_MS = 45_000;
export const CHECK_AGE_MS = 4 * HOUR_MS;
export const ATTEMPT_LIMIT = 2;
export const PERIODIC_MS = 900_000;

export type Decision = "notify" | "background" | "install";

export function installDecision(input: {
  auto: boolean;
  installJob: boolean;
  formOpen: boolean;
  sinceLaunch: number;
  version: string;
  attempts: Attempt[];
  now: number;
}): Decision {
  if (!input.auto) return "notify";
  const recent = input.attempts.filter(
    (attempt) => compareVersions(attempt.version, input.version) === 0 && input.now - attempt.at >= 0 && input.now - attempt.at < ATTEMPT_WINDOW_MS,
  ).length;
  if (input.installJob || input.formOpen || input.sinceLaunch > INSTALL_AT_START_MS || recent >= ATTEMPT_LIMIT) return "background";
  return "install";
}

const TEXT_TYPES = new Set(["", "text", "email", "password", "url", "tel", "number"]);

/** Something on the page would be lost by a restart: unsaved work, an open dialog or typed text. */
export function formOpen(root: Document = document): boolean {
  if (root.querySelector('[data-unsaved="true"], dialog[open]')) return true;
  const fields = Array.from(root.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>("textarea, input"));
  return fields.some((field) => {
    if (field instanceof HTMLInputElement && !TEXT_TYPES.has((field.getAttribute("type") ?? "").toLowerCase())) return false;
    if (field.readOnly || field.disabled || field.getAttribute("role") === "combobox") return false;
    if (field.closest('[role="search"], [data-update-ignore]')) return false;
    return field.value.trim() !== "";
  });
}

export function shouldCheck(state: UpdateState, input: { online: boolean; forced: boolean; now: number }): boolean {
  if (!input.online || state.phase === "off" || BUSY_PHASES.includes(state.phase)) return false;
  if (input.forced) return true;
  if (state.phase === "ready") return false;
  return state.lastChecked === null || input.now - state.lastChecked >= CHECK_AGE_MS || state.lastChecked > input.now;
}

export type Offer = { kind: "update"; version: string; mode: "ready" | "available" } | null;

export function offerOf(state: UpdateState): Offer {
  const release = state.release;
  if (state.foreground || !release) return null;
  if (state.dismissed !== null && compareVersions(state.dismissed, release.version) === 0) return null;
  if (state.phase === "ready") return { kind: "update", version: release.version, mode: "ready" };
  if (state.phase === "available" && !state.auto) return { kind: "update", version: release.version, mode: "available" };
  return null;
}

export function overlayShows(state: UpdateState): boolean {
  return state.foreground && (state.phase === "downloading" || state.phase === "ready" || state.phase === "installing");
}

/** One short paragraph of release notes as plain text, or nothing. */
export function notesSummary(notes: string | null | undefined): string | null {
  if (!notes) return null;
  const text = notes.replace(/\r/g, "");
  const paragraphs = text.split(/\n[ \t]*\n/).filter((paragraph) => paragraph.trim() !== "");
  if (paragraphs.length > 1) return null;
  const first = text.split(/\n[ \t]*\n/)[0];
  const joined = first
    .split("\n")
    .map((line) => line.replace(/^\s*(?:#+|[-*•]|\d+[.)])\s+/, "").trim())
    .filter((line) => line !== "")
    .join(" ")
    .replace(/[*_`]/g, "")
    .replace(/\s+/g, " ")
    .trim();
  if (joined === "" || joined.length > 140) return null;
  return joined;
}

/** "Last checked" as the settings row shows it, in lower case. */
export function lastCheckedText(lastChecked: number | null, now: number): string {
  if (lastChecked === null) return bilingual("not yet", "henüz değil");
  const minutes = Math.max(0, Math.round((now - lastChecked) / 60_000));
  if (minutes < 1) return bilingual("just now", "az önce");
  if (minutes < 60) return bilingual(`${minutes} min ago`, `${minutes} dk önce`);
  const hours = Math.round(minutes / 60);
  if (hours < 24) return bilingual(`${hours} h ago`, `${hours} sa önce`);
  const days = Math.round(hours / 24);
  if (days === 1) return bilingual("yesterday", "dün");
  return bilingual(`${days} days ago`, `${days} gün önce`);
}

/** Back-end failure texts the user reads as they are, in the window's language. */
const ERROR_TEXTS: Record<string, TextPair> = {
  "The update is too large to install.": { en: "The update is too large to install.", tr: "Güncelleme kurulamayacak kadar büyük." },
  "The disk that holds QUV skills cannot swap its folder for the new one in one step, so the update was not installed. Move QUV skills to a folder on a local disk to get updates.":
    {
      en: "The disk that holds QUV skills cannot swap its folder for the new one in one step, so the update was not installed. Move QUV skills to a folder on a local disk to get updates.",
      tr: "QUV skills'in bulunduğu disk klasörünü tek adımda yenisiyle değiştiremiyor, bu yüzden güncelleme kurulmadı. Güncellemeler için QUV skills'i yerel bir diskteki bir klasöre taşı.",
    },
  "The update download stalled. Check your connection and try again.": {
    en: "The update download stalled. Check your connection and try again.",
    tr: "Güncellemenin indirilmesi durdu. Bağlantını denetleyip tekrar dene.",
  },
};

/** A failure text of the update commands as the window shows it; unknown texts stay as they came. */
export function errorText(error: string): string {
  const pair = ERROR_TEXTS[error];
  return pair ? pick(pair) : error;
}
