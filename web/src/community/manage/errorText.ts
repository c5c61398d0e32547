import { bilingual } from "../../i18n/language";
import { SITE_HOST } from "../../config/site";
import { codeText, errorText, retryMinutes, type SiteError } from "../../site/errors";

export type ManageContext =
  | "edit"
  | "media"
  | "delete"
  | "topic"
  | "chat"
  | "invite"
  | "role"
  | "members"
  | "perms"
  | "transfer"
  | "accept-transfer"
  | "insights"
  | "log"
  | "lists";

const t = bilingual;

function forbiddenText(code: string | undefined, context: ManageContext): string | null {
  switch (code) {
    case "yetki":
      if (context === "media")
        return t(
          "Only the owner and moderators with the pictures permission can change pictures.",
          "Görselleri yalnız sahip ve görsel izni olan moderatörler değiştirebilir.",
        );
      if (context === "delete")
        return t(
          "Only the owner can delete this community, and not while the QUV team is reviewing it.",
          "Bu topluluğu yalnız sahibi silebilir; QUV ekibi incelerken silinemez.",
        );
      return t(
        "You are not allowed to do this here any more. Reload the community to see your current permissions.",
        "Burada artık bunu yapma iznin yok. Güncel izinlerini görmek için topluluğu yenile.",
      );
    case "kapali":
      return context === "chat"
        ? t("This community is read-only for now.", "Bu topluluk şu an yalnız okunuyor.")
        : t("This person does not accept community invitations.", "Bu kişi topluluk davetlerini kabul etmiyor.");
    case "yeni-hesap":
      return context === "transfer"
        ? t("The new owner’s account must be at least 7 days old and verified.", "Yeni sahibin hesabı en az 7 günlük ve doğrulanmış olmalı.")
        : t(
            "Your account is less than two days old, so you can only invite people you are connected with.",
            "Hesabın iki günden yeni; şimdilik yalnız bağlantın olan kişileri davet edebilirsin.",
          );
    case "cok-topluluk":
      return context === "accept-transfer"
        ? t(
            "You already own 10 communities, the most one account can have.",
            "Zaten 10 topluluğun sahibisin; bir hesap en fazla bu kadarına sahip olabilir.",
          )
        : t("This moderator cannot own more communities.", "Bu moderatör daha fazla topluluğun sahibi olamaz.");
    case "origin":
      return codeText("origin");
    default:
      return null;
  }
}

const CONFLICTS: Record<string, () => string> = {
  "yonetici-siniri": () =>
    t("A community can have at most 10 moderators. Remove one to make room.", "En çok 10 moderatör olabilir. Birini çıkarınca yer açılır."),
  "devir-var": () => t("An ownership offer is already open. Withdraw it first.", "Açık bir devir teklifi var. Önce onu geri çek."),
  devir: () =>
    t("The offer is no longer valid: it expired or was withdrawn.", "Teklif artık geçerli değil: süresi doldu ya da geri çekildi."),
  durum: () => t("This person is banned. Lift the ban before inviting them.", "Bu kişi yasaklı. Davet etmeden önce yasağı kaldır."),
  sahip: () => t("The owner cannot leave. Hand the community to a moderator first.", "Sahip ayrılamaz. Önce topluluğu bir moderatöre devret."),
};

function notFoundText(context: ManageContext): string {
  switch (context) {
    case "invite":
      return t("No one with this username was found.", "Bu kullanıcı adıyla kimse bulunamadı.");
    case "role":
      return t(
        "No member with this username was found. Only members can become moderators.",
        "Bu kullanıcı adıyla bir üye bulunamadı. Yalnız üyeler moderatör olabilir.",
      );
    case "transfer":
      return t("Ownership cannot go to this moderator right now.", "Sahiplik şu an bu moderatöre geçemez.");
    case "members":
    case "perms":
      return t("This person is no longer on this list. Reload the list.", "Bu kişi artık bu listede değil. Listeyi yenile.");
    case "topic":
      return t("This topic is no longer there.", "Bu konu artık yok.");
    case "chat":
      return t(
        "This message is gone already, or it belongs to a moderator only the owner can remove.",
        "Bu mesaj zaten silinmiş ya da yalnız sahibin silebileceği bir moderatöre ait.",
      );
    case "insights":
    case "log":
    case "lists":
      return t(`This is not available to you, or not on ${SITE_HOST} yet.`, `Bu sana açık değil ya da ${SITE_HOST}’da henüz yok.`);
    default:
      return t("This community is no longer there.", "Bu topluluk artık yok.");
  }
}

function validationText(code: string | undefined, context: ManageContext): string | null {
  switch (code) {
    case "gorsel":
      return t("This file is not a picture. Choose WebP, JPEG or PNG.", "Bu dosya görsel değil. WebP, JPEG ya da PNG seç.");
    case "icerik":
      return t(
        "Some of this text breaks the community rules. Change it and try again.",
        "Bu metnin bir kısmı topluluk kurallarına uymuyor. Değiştirip yeniden dene.",
      );
    case "ayrilmis":
      return codeText("ayrilmis");
    case "gecersiz":
      return context === "invite" || context === "role"
        ? t("Enter a username like @ada.", "@ada gibi bir kullanıcı adı yaz.")
        : t("A field is missing or not valid.", "Bir alan eksik ya da hatalı.");
    default:
      return null;
  }
}

/** The text of a management failure, by what was being done. */
export function manageErrorText(error: SiteError, context: ManageContext): string {
  switch (error.kind) {
    case "forbidden":
      return forbiddenText(error.code, context) ?? errorText(error);
    case "conflict": {
      const text = error.code !== undefined && Object.hasOwn(CONFLICTS, error.code) ? CONFLICTS[error.code] : undefined;
      return text ? text() : errorText(error);
    }
    case "notFound":
      return notFoundText(context);
    case "validation":
      return validationText(error.code, context) ?? errorText(error);
    case "tooLarge":
      return t(
        "The picture is too large even after shrinking. Try a smaller one.",
        "Görsel küçültüldükten sonra da çok büyük. Daha küçük bir görsel dene.",
      );
    case "unavailable":
      if (error.code === "gorsel-kapali")
        return t(`Picture uploads are switched off on ${SITE_HOST} right now.`, `${SITE_HOST}’da görsel yükleme şu an kapalı.`);
      return errorText(error);
    case "rateLimited": {
      if (context === "media") return t("You reached today’s upload limit. Try again tomorrow.", "Bugünlük yükleme hakkın doldu. Yarın yeniden dene.");
      const minutes = retryMinutes(error.retryAfter);
      return t(`Too many changes for now. Try again in ${minutes} min.`, `Şimdilik çok fazla değişiklik. ${minutes} dk sonra yeniden dene.`);
    }
    case "emailUnverified":
      return t("Verify your email first.", "Önce e-postanı doğrula.");
    case "unauthenticated":
      return t("Sign in to continue.", "Devam etmek için giriş yap.");
    default:
      return errorText(error);
  }
}

/** Whether the Insights or Log section is not open to the viewer at all. */
export function sectionUnavailable(error: SiteError): boolean {
  return error.kind === "desktopOnly" || (error.kind === "notFound" && error.code === "yok");
}
