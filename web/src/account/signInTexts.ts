// The sign-in card's texts by step and mode: its local checks, what a refused attempt shows, the
// heading and the submit label.
import { bilingual } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { errorText, EXAMPLE_EMAIL, fieldName, type SiteError } from "../site/errors";
import type { GithubOutcome } from "./githubSignIn";
import { isEmail, NAME_MAX, NAME_MIN, nameProblem, PASSWORD_MIN, passwordProblem } from "./rules";


export type CardStep = "form" | "forgot" | "reset" | "verify";
export type CardMode = "signin" | "register";
export type CardField = "name" | "email" | "password" | "token";
export type CardBusy = null | "submit" | "github" | "resend" | "check";
export type CardValues = { name: string; email: string; password: string; link: string };

/** New passwords (a new account, a reset) are held to the password rules; a sign-in only needs one. */
export function strictPassword(step: CardStep, mode: CardMode): boolean {
  return (step === "form" && mode === "register") || step === "reset";
}

function nameMessage(name: string): string | null {
  const problem = nameProblem(name);
  if (problem === "missing") return bilingual("Enter a display name.", "Bir görünen ad gir.");
  if (problem === "short") return bilingual(`Use at least ${NAME_MIN} characters.`, `En az ${NAME_MIN} karakter kullan.`);
  if (problem === "long") return bilingual(`Use at most ${NAME_MAX} characters.`, `En fazla ${NAME_MAX} karakter kullan.`);
  return null;
}

function emailMessage(email: string): string | null {
  if (email.trim() === "") return bilingual("Enter your email address.", "E-posta adresini gir.");
  if (!isEmail(email)) return bilingual(`Enter an email like ${EXAMPLE_EMAIL}.`, `${EXAMPLE_EMAIL} gibi bir e-posta gir.`);
  return null;
}

function passwordMessage(password: string, email: string, strict: boolean): string | null {
  if (password === "") return bilingual("Enter your password.", "Şifreni gir.");
  if (!strict) return null;
  switch (passwordProblem(password, email)) {
    case "length":
      return bilingual(`Use at least ${PASSWORD_MIN} characters.`, `En az ${PASSWORD_MIN} karakter kullan.`);
    case "guessable":
      return bilingual("This password is easy to guess. Pick one of your own.", "Bu şifre kolay tahmin edilir. Sana özel bir şifre seç.");
    case "email":
      return bilingual("Do not use your email address as the password.", "E-posta adresini şifre olarak kullanma.");
    default:
      return null;
  }
}

function linkMessage(link: string): string | null {
  return link.trim() === "" ? bilingual("Paste the link from the email.", "E-postadaki bağlantıyı yapıştır.") : null;
}

/** The local checks of the step's fields, applied before anything is sent. */
export function localMessages(step: CardStep, mode: CardMode, values: CardValues): Partial<Record<CardField, string | null>> {
  const password = () => passwordMessage(values.password, values.email, strictPassword(step, mode));
  switch (step) {
    case "form":
      return mode === "register"
        ? { name: nameMessage(values.name), email: emailMessage(values.email), password: password() }
        : { email: emailMessage(values.email), password: password() };
    case "forgot":
      return { email: emailMessage(values.email) };
    case "reset":
      return { token: linkMessage(values.link), password: password() };
    case "verify":
      return { token: linkMessage(values.link) };
  }
}

/**
 * What a refused attempt shows: the message under the field the site named (a wrong password
 * selects the password), or a banner; a rate limit also holds the buttons back for its seconds.
 */
export type Refusal =
  | { field: CardField; text: string; select?: boolean }
  | { banner: string; blockSeconds?: number };

export function refusal(error: SiteError | null): Refusal {
  const e = error ?? { kind: "server" as const };
  const field = fieldName(e.field);
  if ((e.kind === "validation" || e.kind === "conflict") && field && ["name", "email", "password", "token"].includes(field)) {
    return { field: field as CardField, text: errorText(e) };
  }
  switch (e.kind) {
    case "wrongCredentials":
      return { field: "password", text: errorText(e), select: true };
    case "emailUnverified":
      return {
        banner: bilingual(
          "Verify your email first: open the link we sent, or paste it here.",
          "Önce e-postanı doğrula: gönderdiğimiz bağlantıyı aç ya da buraya yapıştır.",
        ),
      };
    case "rateLimited": {
      const seconds = Math.max(1, Math.ceil(e.retryAfter ?? 60));
      const minutes = Math.max(1, Math.round(seconds / 60));
      return {
        banner: bilingual(
          `Too many attempts. ${SITE_HOST} asks you to wait about ${minutes} min.`,
          `Çok fazla deneme. ${SITE_HOST} yaklaşık ${minutes} dk beklemeni istiyor.`,
        ),
        blockSeconds: seconds,
      };
    }
    case "offline":
    case "timeout":
      return {
        banner: bilingual(
          `No connection to ${SITE_HOST}. Check your internet connection and try again.`,
          `${SITE_HOST}’a bağlanılamadı. İnternet bağlantını kontrol edip tekrar dene.`,
        ),
      };
    default:
      return { banner: errorText(e) };
  }
}

/** The card's title and subtitle; `to` is the address a verification link went to. */
export function cardHeading(step: CardStep, mode: CardMode, verify: { to: string; justRegistered: boolean }): [string, string] {
  switch (step) {
    case "form":
      return mode === "register"
        ? [
            bilingual("Create your account", "Hesabını oluştur"),
            bilingual(
              `Your ${SITE_HOST} account: shelf, community and purchases in one place.`,
              `${SITE_HOST} hesabın: raf, topluluk ve satın aldıkların tek yerde.`,
            ),
          ]
        : [bilingual("Welcome back", "Tekrar hoş geldin"), bilingual(`Sign in with your ${SITE_HOST} account.`, `${SITE_HOST} hesabınla giriş yap.`)];
    case "forgot":
      return [
        bilingual("Reset your password", "Şifreni sıfırla"),
        bilingual("We email you a link to choose a new password.", "Yeni şifre seçmen için e-postana bir bağlantı göndeririz."),
      ];
    case "reset":
      return [
        bilingual("Choose a new password", "Yeni şifre seç"),
        bilingual(
          `Paste the link from the email here (it starts with https://${SITE_HOST}/hesap). Clicking it opens the website instead.`,
          `E-postadaki bağlantıyı buraya yapıştır (https://${SITE_HOST}/hesap ile başlar). Tıklarsan web sitesi açılır.`,
        ),
      ];
    case "verify": {
      const { to, justRegistered } = verify;
      return [
        bilingual("Verify your email", "E-postanı doğrula"),
        justRegistered
          ? bilingual(`We sent a link to ${to}. It works for 24 hours.`, `${to} adresine bir bağlantı gönderdik. 24 saat geçerli.`)
          : bilingual(
              `${to} is not verified yet. Use the link from our email (valid for 24 hours) or send a new one.`,
              `${to} henüz doğrulanmadı. E-postamızdaki bağlantıyı kullan (24 saat geçerli) ya da yenisini gönder.`,
            ),
      ];
    }
  }
}

function twoDigits(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

/** The submit button's label: the wait while a rate limit holds (`remaining` seconds), else the step's action. */
export function submitLabel(step: CardStep, mode: CardMode, busy: boolean, remaining: number | null): string {
  if (remaining !== null) {
    const clock = `${Math.floor(remaining / 60)}:${twoDigits(remaining % 60)}`;
    return bilingual(`Try again in ${clock}`, `${clock} sonra tekrar dene`);
  }
  switch (step) {
    case "form":
      if (mode === "register") return busy ? bilingual("Creating account", "Hesap oluşturuluyor") : bilingual("Create account", "Hesap oluştur");
      return busy ? bilingual("Signing in", "Giriş yapılıyor") : bilingual("Sign in", "Giriş yap");
    case "forgot":
      return busy ? bilingual("Sending", "Gönderiliyor") : bilingual("Send reset link", "Sıfırlama bağlantısı gönder");
    case "reset":
      return busy ? bilingual("Sending", "Gönderiliyor") : bilingual("Set new password", "Yeni şifreyi kaydet");
    case "verify":
      return busy ? bilingual("Sending", "Gönderiliyor") : bilingual("Verify email", "E-postayı doğrula");
  }
}

/** The banner after a GitHub sign-in that did not end signed in. */
export function githubBanner(outcome: GithubOutcome): { tone: "error" | "info"; text: string } {
  if (outcome.status === "cancelled") return { tone: "info", text: bilingual("GitHub sign-in was cancelled.", "GitHub girişi iptal edildi.") };
  if (outcome.status === "failed") {
    return {
      tone: "error",
      text:
        outcome.code === "hesap-var"
          ? bilingual("An account with this email already exists. Sign in with email and password.", "Bu e-postayla bir hesap zaten var. E-posta ve şifreyle giriş yap.")
          : bilingual("GitHub sign-in did not finish. Try again.", "GitHub girişi tamamlanmadı. Tekrar dene."),
    };
  }
  return {
    tone: "error",
    text: bilingual(
      `GitHub sign-in finished, but ${SITE_HOST} did not confirm the session. Try again.`,
      `GitHub girişi bitti ama ${SITE_HOST} oturumu doğrulamadı. Tekrar dene.`,
    ),
  };
}
