import { bilingual } from "../i18n/language";
import type { Membership } from "../site/communityModels";
import type { Standing } from "./standing";

export function visibilityLabel(visibility: string | null | undefined): string {
  if (visibility === "onayli") return bilingual("Join on approval", "Katılım onaylı");
  if (visibility === "gizli") return bilingual("Secret", "Gizli");
  return bilingual("Open", "Herkese açık");
}

export function roleLabel(role: string | null | undefined): string | undefined {
  if (role === "sahip") return bilingual("Founder", "Kurucu");
  if (role === "yonetici") return bilingual("Moderator", "Yönetici");
  return undefined;
}

/** The viewer's tag on a community card: role or member, invited, requested; none otherwise. */
export function memberLabel(me: Membership | null | undefined): string | undefined {
  switch (me?.state) {
    case "uye":
      return roleLabel(me.role) ?? bilingual("Member", "Üye");
    case "davet":
      return bilingual("Invited", "Davetli");
    case "istek":
      return bilingual("Requested", "İstek gönderildi");
    default:
      return undefined;
  }
}

export function standingLine(standing: Standing): string | undefined {
  switch (standing) {
    case "owner":
      return bilingual("You founded this community", "Bu topluluğu sen kurdun");
    case "moderator":
      return bilingual("You moderate this community", "Bu toplulukta yöneticisin");
    case "member":
      return bilingual("You are a member", "Üyesin");
    case "invited":
      return bilingual("You are invited", "Davetlisin");
    case "pending":
      return bilingual("Your request is with the moderators", "İsteğin yöneticilerde");
    default:
      return undefined;
  }
}

export function membersCount(n: number): string {
  return bilingual(`${n} ${n === 1 ? "member" : "members"}`, `${n} üye`);
}
