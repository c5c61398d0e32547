import { bilingual } from "../i18n/language";
import { errorText, type SiteError } from "../site/errors";
import type { SiteMessage } from "../site/people";

export const MESSAGE_MAX = 2_000;
export const COUNTER_FROM = 1_800;
export const UNDO_WINDOW = 120_000;
export const UNDO_CHECK = 15_000;
export const PREVIEW_MAX = 120;

/** A message of the open conversation: a site message (numeric id) or one of ours still on its way. */
export type ShownMessage = SiteMessage | LocalMessage;
export type LocalMessage = { id: string; mine: true; text: string; at: string; pending: boolean; failed: string | null };

export const isSiteMessage = (message: ShownMessage): message is SiteMessage => typeof message.id === "number";

/** Site messages by id, each once, then our own local ones in their order; ids taken back stay out. */
export function mergeMessages(current: ShownMessage[], incoming: SiteMessage[], gone: ReadonlySet<number> = new Set()): ShownMessage[] {
  const byId = new Map<number, SiteMessage>();
  for (const message of current) if (isSiteMessage(message)) byId.set(message.id, message);
  for (const message of incoming) byId.set(message.id, message);
  const site = [...byId.values()].filter((message) => !gone.has(message.id)).sort((a, b) => a.id - b.id);
  return [...site, ...current.filter((message): message is LocalMessage => !isSiteMessage(message))];
}

/** The highest and lowest site message ids shown, for reading newer and earlier pages. */
export function siteIdRange(messages: ShownMessage[]): { lowest: number | null; highest: number | null } {
  const ids = messages.filter(isSiteMessage).map((message) => message.id);
  return ids.length === 0 ? { lowest: null, highest: null } : { lowest: Math.min(...ids), highest: Math.max(...ids) };
}

/** Whether one's own site message may still be taken back. */
export function canUndo(message: ShownMessage, now: number): boolean {
  if (!isSiteMessage(message) || !message.mine) return false;
  const at = Date.parse(message.at);
  return !Number.isNaN(at) && now - at < UNDO_WINDOW;
}

export function previewText(text: string): string {
  return Array.from(text).length > PREVIEW_MAX ? `${Array.from(text).slice(0, PREVIEW_MAX).join("")}…` : text;
}

/** The site's code for a message written to someone who has not accepted one's request yet. */
export const REQUEST_WAITING = "istek-bekliyor";

const WAITING_TEXT: [string, string] = [
  "Your request has not been accepted yet. You can keep writing once it is.",
  "İsteğin henüz kabul edilmedi. Kabul edilince yazmaya devam edebilirsin.",
];

/** Why nothing more can be written to someone whose request is still waiting. */
export const waitingText = () => bilingual(...WAITING_TEXT);

const CODE_TEXTS: Record<string, [string, string]> = {
  link: ["A first message to someone you are not connected with cannot contain links.", "Bağlantın olmayan birine ilk mesaj bağlantı içeremez."],
  "mesaj-kapali": ["This person is not taking messages right now.", "Bu kişi şu an mesaj almıyor."],
  "yeni-hesap": ["Your account is very new. Try again a little later.", "Hesabın çok yeni. Biraz sonra yeniden dene."],
  [REQUEST_WAITING]: WAITING_TEXT,
  icerik: ["The message could not be sent: empty, too long or not allowed.", "Mesaj gönderilemedi: boş, çok uzun ya da uygunsuz."],
};

/** The text of a failure on the message screens. */
export function messageErrorText(error: SiteError): string {
  if (error.kind === "rateLimited") return bilingual("You are writing very fast. Wait a little and try again.", "Çok hızlı yazıyorsun. Biraz bekleyip yeniden dene.");
  if (error.kind === "emailUnverified") return bilingual("Verify your email to write messages.", "Mesaj yazmak için e-posta adresini doğrula.");
  if (error.kind === "unauthenticated") return bilingual("Sign in to write messages.", "Mesaj yazmak için giriş yap.");
  if (error.kind === "notFound") return bilingual("This conversation was not found.", "Bu sohbet bulunamadı.");
  const code = error.code ?? "";
  if (Object.hasOwn(CODE_TEXTS, code)) return bilingual(...CODE_TEXTS[code]);
  return errorText(error);
}
