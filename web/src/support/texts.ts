import { bilingual } from "../i18n/language";
import { formatNumber } from "../i18n/format";
import { SITE_HOST } from "../config/site";
import { errorText, retryMinutes, type SiteError } from "../site/errors";
import { MAX_OPEN, TRANSACTION_BODY, type Problem } from "./checks";

const DAILY_REQUESTS = 5;
const DAILY_MESSAGES = 30;

export const KIND_TEXTS: Record<string, () => { label: string; description: string }> = {
  sorun: () => ({
    label: bilingual("Problem", "Sorun"),
    description: bilingual(`Something in the app or on ${SITE_HOST} does not work.`, `Uygulamada ya da ${SITE_HOST}’da bir şey çalışmıyor.`),
  }),
  sikayet: () => ({
    label: bilingual("Complaint", "Şikâyet"),
    description: bilingual("About a person, a community or content. Only the QUV team reads it.", "Bir kişi, topluluk ya da içerik hakkında. Yalnız QUV ekibi okur."),
  }),
  oneri: () => ({
    label: bilingual("Suggestion", "Öneri"),
    description: bilingual("An idea that would make QUV skills better.", "QUV skills’i daha iyi yapacak bir fikir."),
  }),
  hesap: () => ({
    label: bilingual("Account and payments", "Hesap ve ödeme"),
    description: bilingual("Sign-in, credits, plans, purchases or refunds.", "Giriş, kredi, plan, satın alma ya da iade."),
  }),
};

export function kindLabel(kind: string): string {
  return Object.hasOwn(KIND_TEXTS, kind) ? KIND_TEXTS[kind]().label : bilingual("Request", "Kayıt");
}

export function statusLabel(status: string): string {
  if (status === "inceleme") return bilingual("In review", "İncelemede");
  if (status === "cozuldu") return bilingual("Resolved", "Çözüldü");
  return bilingual("Open", "Açık");
}

export function reportTargetLabel(target: string): string {
  const labels: Record<string, [string, string]> = {
    kisi: ["Person", "Kişi"],
    yorum: ["Comment", "Yorum"],
    guncelleme: ["Update", "Güncelleme"],
    konu: ["Topic", "Konu"],
    mesaj: ["Direct message", "Mesaj"],
    topluluk: ["Community", "Topluluk"],
    sohbet: ["Chat message", "Sohbet mesajı"],
  };
  const pair = Object.hasOwn(labels, target) ? labels[target] : ["Content", "İçerik"];
  return bilingual(pair[0], pair[1]);
}

export function reportReasonLabel(reason: string): string {
  const labels: Record<string, [string, string]> = {
    spam: ["Spam", "Spam"],
    taciz: ["Harassment", "Taciz"],
    uygunsuz: ["Inappropriate", "Uygunsuz"],
    kimlik: ["Impersonation", "Kimlik taklidi"],
  };
  const pair = Object.hasOwn(labels, reason) ? labels[reason] : ["Other", "Diğer"];
  return bilingual(pair[0], pair[1]);
}

export function reportStateLabel(state: string): string {
  if (state === "kaldirildi") return bilingual("Removed", "Kaldırıldı");
  if (state === "reddedildi") return bilingual("No action taken", "İşlem yapılmadı");
  return bilingual("Under review", "İnceleniyor");
}

export function cardText(): string {
  return bilingual(
    "This looks like a card number. Remove it: requests cannot contain card numbers, and the QUV team never needs them.",
    "Bu bir kart numarasına benziyor. Kaldır: kayıtlar kart numarası içeremez, QUV ekibinin de buna hiç ihtiyacı olmaz.",
  );
}

export type ProblemField = "kind" | "subject" | "message" | "transactionId" | "reply";

/** The message under a field for one of its problems. */
export function problemText(field: ProblemField, problem: Problem): string {
  if (problem === "card") return cardText();
  const key = `${field}:${problem}`;
  switch (key) {
    case "kind:kind":
      return bilingual("Choose what this is about.", "Ne hakkında olduğunu seç.");
    case "transactionId:format":
      return bilingual("Use the id from your receipt: 3 to 64 letters, digits, _ or -.", "Makbuzdaki kimliği yaz: 3–64 harf, rakam, _ ya da -.");
    case "subject:required":
      return bilingual("Add a subject.", "Bir konu yaz.");
    case "subject:too-short":
      return bilingual("Use at least 3 characters.", "En az 3 karakter yaz.");
    case "subject:too-long":
      return bilingual("Keep the subject under 120 characters.", "Konu 120 karakteri geçmesin.");
    case "message:required":
      return bilingual("Describe what happened.", "Ne olduğunu anlat.");
    case "message:too-short":
      return bilingual("Write at least 10 characters so the team can help.", "Ekibin yardım edebilmesi için en az 10 karakter yaz.");
    case "message:too-long":
    case "reply:too-long":
      return bilingual("At most 4,000 characters.", "En fazla 4.000 karakter.");
    case "reply:required":
      return bilingual("Write a message first.", "Önce bir mesaj yaz.");
    default:
      return bilingual("Check this field.", "Bu alanı kontrol et.");
  }
}

/** How long to wait after a rate limit: whole hours from 1.5 hours on, minutes below. */
export function waitText(retryAfter: number | undefined): string {
  const seconds = retryAfter ?? 0;
  if (seconds >= 5400) {
    const hours = Math.round(seconds / 3600);
    return bilingual(`about ${hours} h`, `yaklaşık ${hours} sa`);
  }
  const minutes = retryMinutes(seconds);
  return bilingual(`${minutes} min`, `${minutes} dk`);
}

export type SupportContext = "desk" | "create" | "reply" | "close" | "share" | "thread";

/** Whether a failure means the site has no support desk (yet), or this is the browser preview. */
export function supportUnavailable(error: SiteError): boolean {
  return error.kind === "notFound" || (error.kind === "server" && error.status === 404) || error.kind === "desktopOnly";
}

/** The text of a site failure on the support screens. */
export function supportErrorText(error: SiteError, context: SupportContext): string {
  if (error.kind === "validation" && error.code === "kart") return cardText();
  if (error.kind === "conflict" && error.code === "acik-sinir")
    return bilingual(
      `You already have ${MAX_OPEN} open requests. Close one you no longer need, or wait until the team resolves one.`,
      `Zaten ${MAX_OPEN} açık kaydın var. Artık gerekmeyeni kapat ya da ekibin birini çözmesini bekle.`,
    );
  if (error.kind === "conflict" && error.code === "durum")
    return bilingual("This suggestion can no longer be made public.", "Bu öneri artık herkese açılamaz.");
  if (error.kind === "rateLimited") {
    const wait = waitText(error.retryAfter);
    return context === "create"
      ? bilingual(`You can open ${DAILY_REQUESTS} requests a day. Try again in ${wait}.`, `Günde ${DAILY_REQUESTS} kayıt açabilirsin. ${wait} sonra tekrar dene.`)
      : bilingual(`You can send ${DAILY_MESSAGES} messages a day. Try again in ${wait}.`, `Günde ${DAILY_MESSAGES} mesaj gönderebilirsin. ${wait} sonra tekrar dene.`);
  }
  if (error.kind === "emailUnverified") return bilingual("Verify your email to contact support.", "Destek için önce e-postanı doğrula.");
  if (error.kind === "unauthenticated") return bilingual("Sign in to contact support.", "Destek için giriş yap.");
  if (error.kind === "notFound" && context === "thread") return bilingual("This request was not found.", "Bu kayıt bulunamadı.");
  if (supportUnavailable(error))
    return bilingual(`Support is not available on ${SITE_HOST} yet. Try again later.`, `Destek masası ${SITE_HOST}’da henüz açık değil. Daha sonra tekrar dene.`);
  if (error.kind === "validation") return bilingual("Check what you wrote and try again.", "Yazdıklarını kontrol edip tekrar dene.");
  return errorText(error);
}

/** A message body as shown: hidden bodies and transaction-id lines get their own words. */
export function bodyText(body: string): string {
  if (body.trim() === "[gizlendi]")
    return bilingual("Hidden by the QUV team, for example because it contained a password.", "QUV ekibi gizledi, örneğin şifre içerdiği için.");
  const transaction = TRANSACTION_BODY.exec(body);
  if (transaction) return bilingual(`Transaction id: ${transaction[1]}`, body);
  return body;
}

/** "12 / 120": the cleaned length against the limit, in the interface's number format. */
export function counterText(length: number, limit: number): string {
  return `${formatNumber(length)} / ${formatNumber(limit)}`;
}
