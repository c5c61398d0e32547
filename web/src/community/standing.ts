import { bilingual } from "../i18n/language";
import type { GateState } from "../account/AccessGate";
import type { Community } from "../site/communityModels";

export type Standing = "signed-out" | "owner" | "moderator" | "member" | "invited" | "pending" | "can-join" | "can-request" | "closed";

export type MembershipAction = "sign-in" | "join" | "request" | "accept" | "decline" | "withdraw" | "leave" | "mute" | "unmute";

/** Where the viewer stands with a community. */
export function standingOf(community: Pick<Community, "me" | "can">, gate: GateState): Standing {
  if (gate === "signin" || gate === "checking") return "signed-out";
  const me = community.me;
  if (me?.state === "uye") return me.role === "sahip" ? "owner" : me.role === "yonetici" ? "moderator" : "member";
  if (me?.state === "davet") return "invited";
  if (me?.state === "istek") return "pending";
  if (community.can?.join) return "can-join";
  if (community.can?.request) return "can-request";
  return "closed";
}

export function isMember(standing: Standing): boolean {
  return standing === "member" || standing === "moderator" || standing === "owner";
}

/** The primary action and the secondary actions a standing offers. */
export function actionsFor(standing: Standing, muted: boolean): { primary?: MembershipAction; secondary: MembershipAction[] } {
  const mute: MembershipAction = muted ? "unmute" : "mute";
  switch (standing) {
    case "signed-out":
      return { primary: "sign-in", secondary: [] };
    case "invited":
      return { primary: "accept", secondary: ["decline"] };
    case "pending":
      return { secondary: ["withdraw"] };
    case "can-join":
      return { primary: "join", secondary: [] };
    case "can-request":
      return { primary: "request", secondary: [] };
    case "owner":
      return { secondary: [mute] };
    case "moderator":
    case "member":
      return { secondary: [mute, "leave"] };
    default:
      return { secondary: [] };
  }
}

export function actionLabel(action: MembershipAction): string {
  const labels: Record<MembershipAction, [string, string]> = {
    "sign-in": ["Sign in to join", "Katılmak için giriş yap"],
    join: ["Join", "Katıl"],
    request: ["Ask to join", "Katılmak için istek gönder"],
    accept: ["Accept invitation", "Daveti kabul et"],
    decline: ["Decline", "Reddet"],
    withdraw: ["Withdraw request", "İsteği geri çek"],
    leave: ["Leave", "Ayrıl"],
    mute: ["Turn notifications off", "Bildirimleri kapat"],
    unmute: ["Turn notifications on", "Bildirimleri aç"],
  };
  return bilingual(...labels[action]);
}

export type MembershipPayload = { action: "join" | "request" | "cancelRequest" | "leave" } | { action: "mute"; on: boolean };

/** What `site_community_membership` is sent for an action; sign-in sends nothing. */
export function membershipPayload(action: MembershipAction): MembershipPayload | undefined {
  switch (action) {
    case "join":
    case "accept":
      return { action: "join" };
    case "request":
      return { action: "request" };
    case "withdraw":
      return { action: "cancelRequest" };
    case "leave":
    case "decline":
      return { action: "leave" };
    case "mute":
      return { action: "mute", on: true };
    case "unmute":
      return { action: "mute", on: false };
    default:
      return undefined;
  }
}

/** The note after a membership action; join and accept read the answer's state. */
export function membershipDoneText(action: MembershipAction, state?: string | null): string {
  const requested = bilingual("Your request went to the moderators.", "İsteğin yöneticilere gitti.");
  switch (action) {
    case "join":
    case "accept":
      return state === "istek" ? requested : bilingual("Welcome to the community.", "Aramıza hoş geldin.");
    case "request":
      return requested;
    case "withdraw":
      return bilingual("Your request was withdrawn.", "İsteğin geri çekildi.");
    case "decline":
      return bilingual("Invitation declined.", "Davet reddedildi.");
    case "leave":
      return bilingual("You left the community.", "Topluluktan ayrıldın.");
    case "mute":
      return bilingual("Notifications from this community are off.", "Bu topluluğun bildirimleri kapandı.");
    case "unmute":
      return bilingual("Notifications from this community are on.", "Bu topluluğun bildirimleri açıldı.");
    default:
      return "";
  }
}
