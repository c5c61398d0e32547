import { siteCall as defaultCall, type SiteCall } from "./call";
import { BlockedIdCache, type BlockPage } from "./blocked";
import { onePer } from "../lib/onePer";

export type Relation = { state: ConnectionState; mine: string | null };
export type ConnectionState = "none" | "out" | "in" | "on";

export type PersonCard = {
  id: string;
  key: string;
  name: string;
  mate?: string | null;
  motto?: string | null;
  tier?: number;
  followers?: number;
  common?: number | null;
  staff?: boolean;
  skill?: string | null;
};
export type PeopleSearch = { items: PersonCard[]; next?: string | null };
export type ConnectionRow = { id: string; name: string; handle?: string | null; mate?: string | null; staff?: boolean; at?: number | null };
export type ConnectionPage = { items: ConnectionRow[]; next?: string | null };
export type { BlockedRow, BlockPage } from "./blocked";

export type Profile = {
  id: string;
  name: string;
  handle?: string | null;
  avatar?: string | null;
  cover?: string | null;
  agents?: string[];
  me?: boolean;
  mate?: string | null;
  chosenMate?: boolean;
  staff?: boolean;
  publisher?: boolean;
  verified?: boolean;
  can?: { connect?: boolean; message?: boolean } | null;
  since?: number | null;
  motto?: string | null;
  bio?: string | null;
  links?: string[];
  /** Whether everyone may see the profile; null when the answer did not say. */
  open?: boolean | null;
  feats?: { key: string; at?: number | null }[];
  products?: { id: string; title: string; summary?: string | null; price?: number | null; category?: string | null; agents?: string[] }[];
  repos?: string[];
  picks?: {
    skill: string;
    localId?: string | null;
    kind?: string | null;
    title?: string | null;
    description?: string | null;
    stars?: number | null;
    price?: number | null;
    agents?: string[];
  }[];
  communities?: { id: string; slug: string; name: string; avatar?: string | null; role?: string | null }[];
  activity?: {
    topics?: { id: string; title: string; replies?: number; at: number | null; community?: string | null }[];
    comments?: { id: string; skill: string; text: string; at: number | null; community?: string | null }[];
    posts?: { id: string; body: string; at: number | null }[];
  } | null;
  connections?: number;
  rel?: Relation | null;
};

export type MessagePerson = { id: string; name: string; handle?: string | null; mate?: string | null; staff?: boolean };
export type Conversation = { id: number; with: MessagePerson; unread: number; last: { text: string; at: string; mine: boolean } | null };
export type Inbox = { items: Conversation[]; unread: number; next: string | null; requests: number };
export type SiteMessage = { id: number; mine: boolean; text: string; at: string };
export type MessageThread = { with: MessagePerson; state: string; items: SiteMessage[]; more: boolean };
export type Sent = { conversation: number; message: SiteMessage };

/** The people and direct-message commands of the site; absent optional values go out as null. */
export function peopleCommands(call: SiteCall = defaultCall) {
  const orNull = <T>(value: T | null | undefined): T | null => (value === undefined ? null : value);
  const blocks = (before?: string | null) => call<BlockPage>("site_people_blocks", { before: orNull(before) });
  const blocked = new BlockedIdCache(blocks);
  return {
    /** The ids the account blocked or muted (every page); none without an account. */
    blockedIds: (account: string | null | undefined) => blocked.ids(account),
    profile: (key: string | null) => call<Profile>("site_people_profile", { key: orNull(key) }),
    profileUpdate: (edit: Record<string, unknown>) => call<Profile>("site_people_profile_update", { edit }),
    handle: (handle: string) => call<unknown>("site_people_handle", { handle }),
    pin: (skill: string, on: boolean) => call<unknown>("site_people_pin", { skill, on }),
    pictureUpload: (kind: "avatar" | "cover", data: string) => call<unknown>("site_people_picture_upload", { kind, data }),
    pictureRemove: (kind: "avatar" | "cover") => call<unknown>("site_people_picture_remove", { kind }),
    search: (q: string) => call<PeopleSearch>("site_people_search", { q }),
    directory: (view: string, after?: string | null) => call<PeopleSearch>("site_people_directory", { view, after: orNull(after) }),
    connections: (list: "on" | "in" | "out", before?: string | null) =>
      call<ConnectionPage>("site_people_connections", { list, before: orNull(before) }),
    connect: (user: string, action: ConnectionAction) => call<{ state: ConnectionState }>("site_people_connect", { user, action }),
    blocks,
    block: async (user: string, kind: string | null) => {
      const answer = await call<{ kind: string | null }>("site_people_block", { user, kind });
      blocked.drop();
      return answer;
    },
    report: (user: string, reason: string, note?: string | null) => call<unknown>("site_people_report", { user, reason, note: orNull(note) }),
    settings: () => call<Record<string, unknown>>("site_people_settings"),
    settingsUpdate: (patch: Record<string, unknown>) => call<Record<string, unknown>>("site_people_settings_update", { patch }),
    follows: (users: string[]) => call<{ following?: string[] }>("site_follows", { users }),
    follow: (user: string, on: boolean) => call<{ following?: boolean }>("site_follow", { user, on }),
    badges: (user: string) => call<unknown[]>("site_badges", { user }),
    inbox: (requests: boolean, before?: string | null) => call<Inbox>("site_messages_inbox", { requests, before: orNull(before) }),
    thread: (id: number, after?: number | null, before?: number | null) =>
      call<MessageThread>("site_messages_thread", { id, after: orNull(after), before: orNull(before) }),
    send: (to: string, text: string) => call<Sent>("site_messages_send", { to, text }),
    reply: (id: number, text: string) => call<Sent>("site_messages_reply", { id, text }),
    act: (id: number, action: "okundu" | "kabul" | "sil" | "engelle") => call<unknown>("site_messages_act", { id, action }),
    undo: (id: number, message: number) => call<unknown>("site_messages_undo", { id, message }),
    reportMessage: (id: number, message: number | null, reason: string, note?: string | null) =>
      call<unknown>("site_messages_report", { id, message, reason, note: orNull(note) }),
  };
}

export type ConnectionAction = "request" | "cancel" | "accept" | "decline" | "remove";
export type PeopleCommands = ReturnType<typeof peopleCommands>;

/** One set of people commands per site call, so every screen shares its blocked-id cache. */
export const peopleFor = onePer((call: SiteCall): PeopleCommands => peopleCommands(call));

/** The page's people commands. */
export const people: PeopleCommands = peopleFor(defaultCall);

/** The ids the account blocked or muted, shared by every screen that hides them. */
export const blockedIds = (account: string | null | undefined) => people.blockedIds(account);
