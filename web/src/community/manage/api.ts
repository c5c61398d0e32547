import type { SiteCall } from "../../site/call";
import type { ManagePage } from "./capabilities";
import type { DetailsChange } from "./details";
import type { Insights } from "./insights";
import type { AuditEntry } from "./audit";
import type { MemberList, MemberPayload } from "./members";

export type MemberAnswer = { state?: string | null; role?: string | null; perms?: number | null };
export type Paged<T> = { items: T[]; next: string | null };

/** The management commands over one site call. */
export function manageCommands(call: SiteCall) {
  return {
    page: (id: string) => call<ManagePage>("site_manage_page", { id }),
    edit: (id: string, edit: DetailsChange) => call<null>("site_manage_edit", { id, edit }),
    remove: (id: string) => call<null>("site_manage_delete", { id }),
    uploadPicture: (id: string, kind: "avatar" | "cover", dataUrl: string) => call<unknown>("site_manage_media_upload", { id, kind, dataUrl }),
    removePicture: (id: string, kind: "avatar" | "cover") => call<null>("site_manage_media_remove", { id, kind }),
    topic: (topic: string, action: "pin" | "lock" | "delete") => call<null>("site_manage_topic", { topic, action }),
    deleteChat: (id: string, message: number) => call<null>("site_manage_chat_delete", { id, message }),
    members: (id: string, list: MemberList, team: boolean, before: string | null) =>
      call<Paged<Record<string, unknown>>>("site_manage_members", { id, list, team, before }),
    member: (id: string, action: MemberPayload) => call<MemberAnswer>("site_manage_member", { id, action }),
    insights: (id: string, days: 7 | 30 | 90) => call<Insights>("site_manage_insights", { id, days }),
    audit: (id: string, before: string | null) => call<Paged<AuditEntry>>("site_manage_audit", { id, before }),
  };
}

export type ManageCommands = ReturnType<typeof manageCommands>;
