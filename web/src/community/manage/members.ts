import { formatShortDate } from "../../i18n/format";
import { bilingual, type TextPair } from "../../i18n/language";
import { knownPermissions } from "./permissions";

export type MemberList = "uye" | "istek" | "davet" | "yasakli";

/** A person of a management list. `perms` is null when the site did not say. */
export type ManagedMember = {
  id: string;
  name: string;
  handle: string | null;
  avatar: string | null;
  role: string;
  state: string;
  joinedAt: number | null;
  perms: number | null;
  staff: boolean;
};

export const MEMBER_LISTS: readonly { key: MemberList; label: TextPair; empty: TextPair }[] = [
  { key: "uye", label: { en: "Members", tr: "Üyeler" }, empty: { en: "No members yet.", tr: "Henüz üye yok." } },
  { key: "istek", label: { en: "Requests", tr: "İstekler" }, empty: { en: "No requests are waiting.", tr: "Bekleyen istek yok." } },
  { key: "davet", label: { en: "Invitations", tr: "Davetler" }, empty: { en: "No invitations are open.", tr: "Bekleyen davet yok." } },
  { key: "yasakli", label: { en: "Banned", tr: "Yasaklılar" }, empty: { en: "Nobody is banned.", tr: "Yasaklı kimse yok." } },
];

type Rights = { owner: boolean; requests: boolean; members: boolean; roles: boolean };

/** The lists the viewer sees, in their order. */
export function visibleLists(rights: Rights): MemberList[] {
  const lists: MemberList[] = [];
  if (rights.requests || rights.members || rights.roles) lists.push("uye");
  if (rights.requests) lists.push("istek", "davet");
  if (rights.members) lists.push("yasakli");
  return lists;
}

/** The list shown first: Requests when there, else the first. */
export function firstList(lists: MemberList[]): MemberList | null {
  return lists.includes("istek") ? "istek" : (lists[0] ?? null);
}

export type MemberAction = "accept" | "decline" | "withdraw" | "unban" | "promote" | "demote" | "remove" | "ban";

/** What the viewer may do to a row. */
export function rowActions(row: Pick<ManagedMember, "id" | "role" | "state">, rights: Rights, viewerId: string | null): MemberAction[] {
  switch (row.state) {
    case "istek":
      return rights.requests ? ["accept", "decline"] : [];
    case "davet":
      return rights.requests ? ["withdraw"] : [];
    case "yasakli":
      return rights.members ? ["unban"] : [];
    case "uye": {
      if (row.id === viewerId || row.role === "sahip" || (row.role === "yonetici" && !rights.owner)) return [];
      const actions: MemberAction[] = [];
      if (rights.owner) actions.push(row.role === "yonetici" ? "demote" : "promote");
      if (rights.members) actions.push("remove", "ban");
      return actions;
    }
    default:
      return [];
  }
}

export type MemberPayload =
  | { action: "accept" | "decline" | "unban" | "remove" | "ban" | "invite" | "transfer"; user: string }
  | { action: "role"; user: string; role: "moderator" | "member" }
  | { action: "perms"; user: string; perms: number }
  | { action: "transferCancel" | "transferAccept" };

export function actionPayload(action: MemberAction, user: string): MemberPayload {
  switch (action) {
    case "withdraw":
      return { action: "decline", user };
    case "promote":
      return { action: "role", user, role: "moderator" };
    case "demote":
      return { action: "role", user, role: "member" };
    default:
      return { action, user };
  }
}

const HANDLE = /^[A-Za-z0-9]+(?:_[A-Za-z0-9]+)*$/;
const USER_ID = /^[A-Za-z0-9_-]{6,64}$/;

/**
 * What a typed username sends: a handle lower-cased, else a user id as typed; null for anything
 * else, which never reaches the site.
 */
export function usernameEntry(typed: string): string | null {
  const text = typed.trim().replace(/^@/, "");
  if (text.length >= 3 && text.length <= 20 && HANDLE.test(text)) return text.toLowerCase();
  if (USER_ID.test(text)) return text;
  return null;
}

/** The note after an action on `name` succeeded; `state` is the answer's state. */
export function actionDoneText(action: MemberAction, name: string, state?: string | null): string {
  switch (action) {
    case "accept":
      return state === "uye"
        ? bilingual(`${name} joined the community.`, `${name} topluluğa katıldı.`)
        : bilingual(`${name} is no longer waiting.`, `${name} artık beklemiyor.`);
    case "decline":
      return bilingual(`The request from ${name} was declined.`, `${name} isteği reddedildi.`);
    case "withdraw":
      return bilingual(`The invitation to ${name} was withdrawn.`, `${name} daveti geri alındı.`);
    case "unban":
      return bilingual(`${name} is no longer banned.`, `${name} artık yasaklı değil.`);
    case "promote":
      return bilingual(`${name} is now a moderator.`, `${name} artık moderatör.`);
    case "demote":
      return bilingual(`${name} is a member again.`, `${name} artık üye.`);
    case "remove":
      return bilingual(`${name} was removed from the community.`, `${name} topluluktan çıkarıldı.`);
    case "ban":
      return bilingual(`${name} is banned.`, `${name} yasaklandı.`);
  }
}

/** When the person joined, asked, was invited or was banned, by the row's state; null without a date. */
export function memberDateLine(member: Pick<ManagedMember, "state" | "joinedAt">): string | null {
  if (member.joinedAt === null) return null;
  const date = formatShortDate(new Date(member.joinedAt));
  switch (member.state) {
    case "istek":
      return bilingual(`asked ${date}`, `${date} istedi`);
    case "davet":
      return bilingual(`invited ${date}`, `${date} davet edildi`);
    case "yasakli":
      return bilingual(`banned ${date}`, `${date} yasaklandı`);
    default:
      return bilingual(`joined ${date}`, `${date} katıldı`);
  }
}

/** The note after an invitation, by the state the site answered. */
export function inviteText(user: string, state: string | null | undefined): string {
  if (state === "uye") return bilingual(`@${user} is already a member.`, `@${user} zaten üye.`);
  if (state === "istek")
    return bilingual(`@${user} has asked to join. Accept the request under Requests.`, `@${user} katılmak istemiş. İsteği İstekler’den kabul et.`);
  return bilingual(`Invitation sent to @${user}.`, `@${user} davet edildi.`);
}

/** Appends a page to a list, leaving out ids it already holds. */
export function appendPage<T extends { id: string }>(list: T[], page: T[]): T[] {
  const seen = new Set(list.map((item) => item.id));
  return [...list, ...page.filter((item) => !seen.has(item.id) && seen.add(item.id))];
}

function text(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** A row of a management list as the site sent it; perms stays unknown when missing. */
export function readMember(raw: Record<string, unknown>): ManagedMember {
  const id = text(raw.id) ?? "";
  return {
    id,
    name: text(raw.name) ?? text(raw.handle) ?? id,
    handle: text(raw.handle),
    avatar: text(raw.avatar),
    role: text(raw.role) ?? "uye",
    state: text(raw.state) ?? "uye",
    joinedAt: typeof raw.joinedAt === "number" ? raw.joinedAt : null,
    perms: knownPermissions(raw.perms),
    staff: raw.staff === true,
  };
}
