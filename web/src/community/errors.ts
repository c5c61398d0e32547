import { bilingual } from "../i18n/language";
import { codeText, errorText, fieldName, retryMinutes, type SiteError } from "../site/errors";

export type CommunityContext = "page" | "chat" | "join" | "report" | "topics" | "members" | "create";

const CODE_TEXTS: Record<string, (context: CommunityContext) => string> = {
  uye: () => bilingual("Join this community to do this.", "Bunun için topluluğa katıl."),
  "uye-degil": () => bilingual("The chat is open to members only.", "Sohbet yalnız üyelere açık."),
  kapali: (context) =>
    context === "chat"
      ? bilingual("This community is read-only for now.", "Bu topluluk şu an yalnız okunuyor.")
      : bilingual("This person does not accept invitations.", "Bu kişi davet kabul etmiyor."),
  sahip: (context) =>
    context === "join"
      ? bilingual(
          "Founders cannot leave their community. Hand it to a moderator first in Manage → Members.",
          "Kurucu topluluğundan ayrılamaz. Önce Yönet → Üyeler bölümünden bir moderatöre devret.",
        )
      : codeText("sahip"),
  alinmis: () => bilingual("This address is taken. Try another one.", "Bu adres alınmış. Başka bir tane dene."),
  ayrilmis: () => codeText("ayrilmis"),
  "cok-topluluk": () =>
    bilingual(
      "You already run 10 communities, the most one account can have.",
      "Zaten 10 topluluk yönetiyorsun; bir hesap en fazla bu kadar kurabilir.",
    ),
  icerik: (context) =>
    context === "chat"
      ? bilingual(
          "The message was not sent: it is empty, too long, has more than three links or words that are not allowed.",
          "Mesaj gönderilmedi: boş, çok uzun, üçten fazla bağlantı ya da izin verilmeyen sözcükler içeriyor.",
        )
      : codeText("icerik"),
  yetki: (context) =>
    context === "join"
      ? bilingual("You cannot join this community right now.", "Bu topluluğa şu an katılamazsın.")
      : codeText("yetki"),
  "yeni-hesap": () =>
    bilingual("Your account is very new. Try again a little later.", "Hesabın çok yeni. Biraz sonra yeniden dene."),
};

/** The text of a community failure where it happened: the code first, then the kind. */
export function communityErrorText(error: SiteError, context: CommunityContext = "page"): string {
  if (error.code !== undefined && Object.hasOwn(CODE_TEXTS, error.code)) return CODE_TEXTS[error.code](context);
  const chat = context === "chat";
  switch (error.kind) {
    case "notFound":
      return chat
        ? bilingual("This message is no longer there.", "Bu mesaj artık yok.")
        : bilingual(
            "This community is not available. The address may be wrong, it may have closed, or it is open to members only.",
            "Bu topluluk açılamadı. Adres yanlış olabilir, topluluk kapanmış ya da yalnız üyelerine açık olabilir.",
          );
    case "validation":
      if (context === "report" && error.code === "gecersiz") {
        return bilingual(
          "This could not be reported. You cannot report your own posts.",
          "Bu şikâyet edilemedi. Kendi yazdıklarını şikâyet edemezsin.",
        );
      }
      if (chat) return bilingual("The message was not sent: it is empty or too long.", "Mesaj gönderilmedi: boş ya da çok uzun.");
      break;
    case "rateLimited": {
      if (chat) return bilingual("You are writing very fast. Wait a moment and try again.", "Çok hızlı yazıyorsun. Biraz bekleyip yeniden dene.");
      const minutes = retryMinutes(error.retryAfter);
      return bilingual(`Too many tries for now. Try again in ${minutes} min.`, `Şimdilik çok fazla deneme. ${minutes} dk sonra yeniden dene.`);
    }
    case "emailUnverified":
      return bilingual("Verify your email first.", "Önce e-postanı doğrula.");
    case "unauthenticated":
      return bilingual("Sign in to continue.", "Devam etmek için giriş yap.");
    default:
      break;
  }
  return errorText(error);
}

/** A list that failed with these kinds is not open yet, and shows its "on the way" state. */
export function notOpenYet(error: SiteError): boolean {
  return error.kind === "notFound" || error.kind === "desktopOnly";
}

/** A duration in seconds for a countdown: "{n} s" under a minute, else whole minutes rounded up. */
export function durationText(seconds: number): string {
  const whole = Math.max(1, Math.ceil(seconds));
  if (whole < 60) return bilingual(`${whole} s`, `${whole} sn`);
  const minutes = Math.ceil(whole / 60);
  return bilingual(`${minutes} min`, `${minutes} dk`);
}

export type PostFailure =
  | { kind: "signin"; text: string }
  | { kind: "verify"; text: string }
  | { kind: "rate"; text: string; retryAfter: number }
  | { kind: "message"; text: string; retry: boolean }
  | { kind: "fields"; fields: Record<string, string> };

/** How a failed post, reply or vote is told to the user. */
export function postFailure(error: SiteError): PostFailure {
  switch (error.kind) {
    case "unauthenticated":
      return { kind: "signin", text: bilingual("Your session ended. Sign in again to post.", "Oturumun kapandı. Yazmak için yeniden giriş yap.") };
    case "emailUnverified":
      return { kind: "verify", text: bilingual("Verify your email to post in the community.", "Toplulukta yazmak için e-postanı doğrula.") };
    case "rateLimited": {
      const retryAfter = error.retryAfter ?? 0;
      const time = durationText(retryAfter);
      return {
        kind: "rate",
        retryAfter,
        text: bilingual(
          `You are posting faster than the community allows. Try again in ${time}.`,
          `Topluluğun izin verdiğinden hızlı yazıyorsun. ${time} sonra tekrar dene.`,
        ),
      };
    }
    case "offline":
      return {
        kind: "message",
        retry: true,
        text: bilingual(
          "You are offline. Your text is kept here; send it when the connection is back.",
          "Bağlantı yok. Metnin burada duruyor; bağlantı gelince gönder.",
        ),
      };
    case "timeout":
    case "unavailable":
    case "server":
      return { kind: "message", retry: true, text: errorText(error) };
    case "validation":
      if (error.field) return { kind: "fields", fields: { [fieldName(error.field)!]: errorText(error) } };
      if (error.code === "gecersiz") {
        return {
          kind: "message",
          retry: false,
          text: bilingual(
            "The site did not accept this. Check the channel, title and text.",
            "Site bunu kabul etmedi. Kanalı, başlığı ve metni kontrol et.",
          ),
        };
      }
      return { kind: "message", retry: false, text: errorText(error) };
    case "forbidden": {
      const wait = error.detail?.wait;
      if (error.code === "yeni-hesap" && typeof wait === "number") {
        const time = durationText(wait / 1000);
        return {
          kind: "message",
          retry: false,
          text: bilingual(`New accounts can comment here in ${time}.`, `Yeni hesaplar burada ${time} sonra yorum yazabilir.`),
        };
      }
      if (error.code === "kanal") return { kind: "fields", fields: { channel: errorText(error) } };
      return { kind: "message", retry: false, text: errorText(error) };
    }
    default:
      return { kind: "message", retry: false, text: errorText(error) };
  }
}
