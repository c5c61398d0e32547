import type { TextPair } from "../../i18n/language";

/** The part of a community record that decides what its viewer may manage. */
export type ManagedCommunity = {
  id: string;
  name?: string;
  slug?: string;
  mark?: string | null;
  visibility?: string;
  members?: number;
  me?: { state?: string | null; role?: string | null } | null;
  can?: { manage?: boolean; owner?: boolean; post?: boolean; chat?: boolean; perms?: number | null } | null;
};

export const PERMISSION_BITS = {
  requests: 1,
  members: 2,
  topics: 4,
  chat: 8,
  edit: 16,
  insights: 32,
  announce: 64,
} as const;

export type ManageCapabilities = {
  perms: number;
  manage: boolean;
  owner: boolean;
  frozen: boolean;
  editInfo: boolean;
  media: boolean;
  editIdentity: boolean;
  remove: boolean;
  roles: boolean;
  log: boolean;
  requests: boolean;
  members: boolean;
  topics: boolean;
  chat: boolean;
  insights: boolean;
  transfer: boolean;
};

export function manageCapabilities(community: ManagedCommunity): ManageCapabilities {
  const can = community.can ?? {};
  const owner = can.owner === true;
  const perms = (can.manage || owner) && typeof can.perms === "number" ? can.perms : 0;
  const holds = (bit: number) => owner || (perms & bit) !== 0;
  return {
    perms,
    manage: can.manage === true || owner,
    owner,
    frozen: community.me?.state === "uye" && can.post === false,
    editInfo: holds(PERMISSION_BITS.edit),
    media: holds(PERMISSION_BITS.edit),
    editIdentity: owner,
    remove: owner,
    roles: owner,
    log: owner,
    requests: holds(PERMISSION_BITS.requests),
    members: holds(PERMISSION_BITS.members),
    topics: holds(PERMISSION_BITS.topics),
    chat: holds(PERMISSION_BITS.chat),
    insights: holds(PERMISSION_BITS.insights),
    transfer: owner && community.mark !== "resmi",
  };
}

export type ManageSection = "settings" | "members" | "insights" | "log";

export const SECTION_LABELS: Record<ManageSection, TextPair> = {
  settings: { en: "Settings", tr: "Ayarlar" },
  members: { en: "Members", tr: "Üyeler" },
  insights: { en: "Insights", tr: "İstatistikler" },
  log: { en: "Log", tr: "Kayıt" },
};

/** The sections the viewer may open, in their order. */
export function manageSections(caps: ManageCapabilities): ManageSection[] {
  if (!caps.manage) return [];
  const sections: ManageSection[] = [];
  if (caps.editInfo) sections.push("settings");
  if (caps.requests || caps.members || caps.roles) sections.push("members");
  if (caps.insights) sections.push("insights");
  if (caps.log) sections.push("log");
  return sections;
}

/** The section shown first: the one asked for when allowed, else the first. */
export function firstSection(sections: ManageSection[], asked?: ManageSection | null): ManageSection | null {
  if (asked && sections.includes(asked)) return asked;
  return sections[0] ?? null;
}

export type ManagePage = { transfer: { to: string; until: number } | null };

export type TransferState = { state: "none" } | { state: "incoming"; until: number } | { state: "outgoing"; to: string; until: number };

/** Where a pending ownership offer stands for the viewer. */
export function transferState(page: ManagePage | null | undefined, viewerId: string | null | undefined, owner: boolean, now: number): TransferState {
  const transfer = page?.transfer;
  if (!transfer || !(transfer.until > now)) return { state: "none" };
  if (owner) return { state: "outgoing", to: transfer.to, until: transfer.until };
  if (viewerId && viewerId === transfer.to) return { state: "incoming", until: transfer.until };
  return { state: "none" };
}
