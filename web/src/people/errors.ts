import { bilingual } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { errorText, type SiteError } from "../site/errors";

export type PeopleContext = "handle" | "picture" | "connect" | "profile" | "block" | "list" | (string & {});

const HANDLE_CHANGE_DAYS = 30;

const CODE_TEXTS: Record<string, [string, string]> = {
  kapali: ["This person does not take connection requests.", "Bu kişi bağlantı isteği almıyor."],
  alinmis: ["This handle is taken. Try another one.", "Bu ad alınmış, başka birini dene."],
  ayrilmis: ["This handle is reserved. Pick another one.", "Bu ad ayrılmış. Başka bir ad seç."],
  "vitrin-dolu": ["Your showcase is full (six skills). Unpin one first.", "Vitrinin dolu (altı skill). Önce birini çıkar."],
  gorsel: ["This file is not a picture. Choose WebP, JPEG or PNG.", "Bu dosya görsel değil. WebP, JPEG ya da PNG seç."],
  "gorsel-kapali": ["Picture uploads are turned off right now.", "Görsel yükleme şu an kapalı."],
};

/** The text of a failure on the people and message screens; `fallback` stands in for the general text. */
export function peopleErrorText(error: SiteError, context: PeopleContext, fallback?: string): string {
  const handle = context === "handle";
  if (error.kind === "rateLimited") {
    if (handle) {
      const days = Math.max(1, Math.ceil((error.retryAfter ?? 0) / 86_400));
      return bilingual(
        `You can change your handle once every ${HANDLE_CHANGE_DAYS} days. Try again in ${days} days.`,
        `Kullanıcı adını ${HANDLE_CHANGE_DAYS} günde bir değiştirebilirsin. ${days} gün sonra tekrar dene.`,
      );
    }
    if (context === "picture") return bilingual("You reached today’s upload limit. Try again tomorrow.", "Bugünlük yükleme hakkın doldu, yarın yeniden dene.");
    if (error.code === "cok-bekleyen") return bilingual("You have 50 requests waiting. Withdraw some first.", "Bekleyen 50 isteğin var. Önce bazılarını geri çek.");
    return bilingual("Too many changes in a short time. Wait a little and try again.", "Kısa sürede çok fazla değişiklik. Biraz bekleyip tekrar dene.");
  }
  if (error.kind === "notFound") {
    return context === "connect" || context === "profile" || context === "block"
      ? bilingual("This profile is not available.", "Bu profil açık değil.")
      : bilingual(`People are not available on ${SITE_HOST} right now.`, `Kişiler şu anda ${SITE_HOST}’da kullanılamıyor.`);
  }
  const code = error.code ?? "";
  if (Object.hasOwn(CODE_TEXTS, code)) return bilingual(...CODE_TEXTS[code]);
  if (code === "icerik")
    return handle
      ? bilingual("This handle is not allowed.", "Bu ad kullanılamaz.")
      : bilingual("This text contains words that are not allowed.", "Bu metin izin verilmeyen sözcükler içeriyor.");
  if (code === "gecersiz")
    return handle
      ? bilingual("Use 3–20 lower-case letters, digits and single underscores.", "3–20 küçük harf, rakam ve tek alt çizgi kullan.")
      : bilingual("Check what you entered.", "Girdiğin bilgileri kontrol et.");
  if (error.kind === "tooLarge") return bilingual("This picture is too large. Try a smaller one.", "Görsel çok büyük. Daha küçük bir görsel dene.");
  if (error.kind === "validation" && ["too-long", "too-short", "required"].includes(code))
    return bilingual("Check the length of what you entered.", "Girdiğin metnin uzunluğunu kontrol et.");
  return fallback ?? errorText(error);
}
