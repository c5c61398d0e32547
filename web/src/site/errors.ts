import { bilingual } from "../i18n/language";
import { SITE_HOST } from "../config/site";

export const SITE_ERROR_KINDS = [
  "unauthenticated",
  "emailUnverified",
  "wrongCredentials",
  "forbidden",
  "validation",
  "conflict",
  "paymentRequired",
  "notFound",
  "rateLimited",
  "tooLarge",
  "offline",
  "timeout",
  "unavailable",
  "server",
  "internal",
  "desktopOnly",
] as const;

export type SiteErrorKind = (typeof SITE_ERROR_KINDS)[number];

export type SiteError = {
  kind: SiteErrorKind;
  code?: string;
  field?: string;
  detail?: { findings?: { label: string; path: string; line: number }[]; [key: string]: unknown };
  retryAfter?: number;
  status?: number;
  message?: string;
};

export const EXAMPLE_EMAIL = "name@example.com";

export class SiteFailure extends Error {
  readonly error: SiteError;
  constructor(error: SiteError) {
    super(errorText(error));
    this.name = "SiteFailure";
    this.error = error;
  }
}

function isSiteError(value: unknown): value is SiteError {
  return (
    typeof value === "object" &&
    value !== null &&
    (SITE_ERROR_KINDS as readonly unknown[]).includes((value as { kind?: unknown }).kind)
  );
}

export function toSiteError(value: unknown): SiteError {
  if (value instanceof SiteFailure) return value.error;
  if (isSiteError(value)) return value;
  const message = value instanceof Error ? value.message : String(value);
  return { kind: "internal", code: "unknown", message };
}

export function isTransient(error: SiteError | null | undefined): boolean {
  return !!error && ["offline", "timeout", "unavailable", "rateLimited"].includes(error.kind);
}

/** The site could not be reached at all (no connection, or no answer in time). */
export function isOutOfReach(error: SiteError | null | undefined): boolean {
  return error?.kind === "offline" || error?.kind === "timeout";
}

export function retryMinutes(seconds: number | undefined): number {
  return Math.max(1, Math.ceil((seconds ?? 0) / 60));
}

export function fieldName(field: string | undefined): string | undefined {
  return field ? field.split(".")[0] : undefined;
}

export function fieldErrors(error: SiteError | null | undefined): Record<string, string> {
  if (!error) return {};
  if (error.kind === "wrongCredentials") return { password: errorText(error) };
  if ((error.kind === "validation" || error.kind === "conflict") && error.field) {
    return { [fieldName(error.field)!]: errorText(error) };
  }
  return {};
}

const CODE_TEXTS: Record<string, () => string> = {
  required: () => bilingual("This field is required.", "Bu alan gerekli."),
  "too-short": () => bilingual("This is too short.", "Bu çok kısa."),
  "too-long": () => bilingual("This is too long.", "Bu çok uzun."),
  email: () => bilingual(`Enter an email like ${EXAMPLE_EMAIL}.`, `${EXAMPLE_EMAIL} gibi bir e-posta gir.`),
  "zayif-sifre": () =>
    bilingual(
      "Choose a password of at least 15 characters that is hard to guess.",
      "En az 15 karakterli, tahmin edilmesi zor bir şifre seç.",
    ),
  kayitli: () =>
    bilingual("This email is already registered. Sign in instead.", "Bu e-posta zaten kayıtlı. Giriş yapmayı dene."),
  icerik: () =>
    bilingual("This text contains words that are not allowed.", "Bu metin izin verilmeyen sözcükler içeriyor."),
  ayrilmis: () =>
    bilingual(
      "This name is reserved for the QUV team. Pick another one.",
      "Bu ad QUV ekibine ayrılmış. Başka bir ad seç.",
    ),
  kendi: () =>
    bilingual("You cannot mark your own reply as the solution.", "Kendi yanıtını çözüm olarak seçemezsin."),
  degisti: () =>
    bilingual(
      "This topic changed in the meantime. Reload it and try again.",
      "Bu konu bu arada değişti. Yenileyip tekrar dene.",
    ),
  "baglanti-gecersiz": () =>
    bilingual(
      "This link is invalid or expired. Ask for a new one.",
      "Bu bağlantı geçersiz ya da süresi dolmuş. Yenisini iste.",
    ),
  "raf-dolu": () => bilingual("Your shelf is full (200 skills).", "Rafın dolu (200 skill)."),
  kilitli: () => bilingual("This topic is locked.", "Bu konu kilitli."),
  kanal: () => bilingual("Only the team can post in this channel.", "Bu kanala yalnızca ekip yazabilir."),
  yetki: () => bilingual("You cannot do this.", "Bunu yapamazsın."),
  gelistirici: () =>
    bilingual(
      "Selling paid skills needs an approved developer account.",
      "Ücretli skill satmak için onaylı geliştirici hesabı gerekir.",
    ),
  "yeni-hesap": () =>
    bilingual(
      "New accounts can comment on paid skills after two days.",
      "Yeni hesaplar ücretli skill’lere iki gün sonra yorum yazabilir.",
    ),
  var: () => bilingual("This is already listed on QUV skills.", "Bu zaten QUV skills’te listeleniyor."),
  "repo-yok": () => bilingual("That GitHub repository was not found.", "Bu GitHub reposu bulunamadı."),
  durum: () => bilingual("Your application is already in progress.", "Başvurun zaten işlemde."),
  bekleyen: () =>
    bilingual("A version is already waiting for review.", "İncelemede bekleyen bir sürüm zaten var."),
  abonelik: () =>
    bilingual(
      "Cancel your subscription before deleting the account.",
      "Hesabı silmeden önce aboneliğini iptal et.",
    ),
  sahip: () => bilingual("This is yours already.", "Bu zaten senin."),
  kredi: () => bilingual("Not enough credits.", "Kredin yetmiyor."),
  plan: () => bilingual("You need a plan or credits for this.", "Bunun için bir plan ya da kredi gerekir."),
  tarama: () =>
    bilingual("The security scan blocked some files.", "Güvenlik taraması bazı dosyaları engelledi."),
  "missing-skill-md": () => bilingual("The skill needs a SKILL.md file.", "Skill’in bir SKILL.md dosyası olmalı."),
  "file-too-large": () => bilingual("A file is over 100 KB.", "Bir dosya 100 KB’ı aşıyor."),
  "files-too-large": () => bilingual("Files are over 400 KB in total.", "Dosyaların toplamı 400 KB’ı aşıyor."),
  "too-many-files": () => bilingual("At most 40 files.", "En fazla 40 dosya."),
  "bad-path": () =>
    bilingual(
      "A file name is not allowed (letters, digits, . _ - only).",
      "Bir dosya adı uygun değil (yalnız harf, rakam, . _ -).",
    ),
  binary: () => bilingual("Only text files can be uploaded.", "Yalnızca metin dosyaları yüklenebilir."),
  "image-format": () =>
    bilingual("Images must be PNG, JPEG or WebP.", "Görseller PNG, JPEG ya da WebP olmalı."),
  "image-too-large": () => bilingual("An image is over 400 KB.", "Bir görsel 400 KB’ı aşıyor."),
  price: () =>
    bilingual("Price is 10 to 100 credits, in steps of 10.", "Fiyat 10 ile 100 kredi arası, 10’un katı."),
  "not-found-on-disk": () =>
    bilingual("The file or folder could not be read.", "Dosya ya da klasör okunamadı."),
  gecici: () =>
    bilingual(
      `${SITE_HOST} is taking a short break. Try again later.`,
      `${SITE_HOST} kısa bir ara verdi. Biraz sonra dene.`,
    ),
  "mail-hazir-degil": () =>
    bilingual("Email is not available right now.", "E-posta servisi şu anda kullanılamıyor."),
  "odeme-hazir-degil": () =>
    bilingual("Checkout could not start. Try again later.", "Ödeme başlatılamadı. Biraz sonra dene."),
  "odeme-baslamadi": () =>
    bilingual("Checkout could not start. Try again later.", "Ödeme başlatılamadı. Biraz sonra dene."),
  origin: () =>
    bilingual(
      `${SITE_HOST} refused the app. Update QUV skills.`,
      `${SITE_HOST} uygulamayı reddetti. QUV skills’i güncelle.`,
    ),
};

export function codeText(code: string | undefined): string {
  const text = code !== undefined && Object.hasOwn(CODE_TEXTS, code) ? CODE_TEXTS[code] : undefined;
  return text ? text() : bilingual("Check what you entered.", "Girdiğin bilgileri kontrol et.");
}

export function errorText(error: SiteError): string {
  switch (error.kind) {
    case "unauthenticated":
      return bilingual("Sign in to continue.", "Devam etmek için giriş yap.");
    case "emailUnverified":
      return bilingual("Verify your email first. Check your inbox.", "Önce e-postanı doğrula. Gelen kutuna bak.");
    case "wrongCredentials":
      return bilingual("Email or password is wrong.", "E-posta ya da şifre yanlış.");
    case "rateLimited": {
      const minutes = retryMinutes(error.retryAfter);
      return bilingual(
        `Too many attempts. Try again in ${minutes} min.`,
        `Çok fazla deneme. ${minutes} dk sonra tekrar dene.`,
      );
    }
    case "tooLarge":
      return bilingual("This is too large to send.", "Bu gönderilemeyecek kadar büyük.");
    case "offline":
      return bilingual(`No connection to ${SITE_HOST}.`, `${SITE_HOST}’a bağlanılamadı.`);
    case "timeout":
      return bilingual(`${SITE_HOST} did not answer in time.`, `${SITE_HOST} zamanında yanıt vermedi.`);
    case "notFound":
      return error.code === "repo-yok" ? codeText("repo-yok") : bilingual("It is no longer there.", "Artık mevcut değil.");
    case "server":
      return bilingual(`${SITE_HOST} had a problem. Try again.`, `${SITE_HOST}’da bir sorun oldu. Tekrar dene.`);
    case "internal":
      return bilingual("Something went wrong in the app.", "Uygulamada bir sorun oldu.");
    case "desktopOnly":
      return bilingual("Available in the desktop app.", "Masaüstü uygulamasında kullanılabilir.");
    default:
      return codeText(error.code);
  }
}
