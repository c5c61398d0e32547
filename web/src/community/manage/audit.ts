import { formatDayLabel } from "../../i18n/format";
import { pick, type TextPair } from "../../i18n/language";

export type AuditKind = "members" | "topics" | "chat" | "settings";

export type AuditEntry = {
  id: string | number;
  at: number;
  actor: { id: string; name: string | null; handle: string | null; staff: boolean } | null;
  action: string;
  detail: string | null;
  target: string | null;
  targetUser: { id: string; name: string | null; handle: string | null } | null;
};

const PHRASES: Record<string, [AuditKind, TextPair]> = {
  "rol:yonetici": ["settings", { en: "made a moderator", tr: "moderatör yaptı" }],
  "rol:uye": ["settings", { en: "removed as moderator", tr: "moderatörlükten aldı" }],
  izin: ["settings", { en: "changed moderator permissions", tr: "moderatör izinlerini değiştirdi" }],
  "devir:teklif": ["settings", { en: "offered ownership", tr: "sahiplik teklif etti" }],
  "devir:kabul": ["settings", { en: "took over ownership", tr: "sahipliği devraldı" }],
  "devir:iptal": ["settings", { en: "closed the ownership offer", tr: "devir teklifini kapattı" }],
  duzen: ["settings", { en: "edited the community details", tr: "topluluk bilgilerini düzenledi" }],
  gorsel: ["settings", { en: "changed a community picture", tr: "bir topluluk görselini değiştirdi" }],
  yavas: ["settings", { en: "changed slow mode", tr: "yavaş modu değiştirdi" }],
  isaret: ["settings", { en: "changed the community mark", tr: "topluluk işaretini değiştirdi" }],
  kabul: ["members", { en: "approved a join request", tr: "bir katılma isteğini onayladı" }],
  "reddet:istek": ["members", { en: "declined a join request", tr: "bir katılma isteğini reddetti" }],
  "reddet:davet": ["members", { en: "withdrew an invitation", tr: "bir daveti geri aldı" }],
  reddet: ["members", { en: "declined a request or invitation", tr: "bir isteği ya da daveti reddetti" }],
  davet: ["members", { en: "invited", tr: "davet etti" }],
  at: ["members", { en: "removed from the community", tr: "topluluktan çıkardı" }],
  yasakla: ["members", { en: "banned", tr: "yasakladı" }],
  "yasak-kaldir": ["members", { en: "lifted the ban of", tr: "yasağını kaldırdı" }],
  "konu-sabit": ["topics", { en: "changed whether a topic is pinned", tr: "bir konunun sabitlemesini değiştirdi" }],
  "konu-kilit": ["topics", { en: "opened or closed a topic", tr: "bir konuyu açtı ya da kapattı" }],
  "konu-sil": ["topics", { en: "deleted a topic", tr: "bir konu sildi" }],
  "mesaj-sil": ["chat", { en: "deleted a chat message", tr: "bir sohbet mesajı sildi" }],
};

const DESTRUCTIVE = new Set(["at", "yasakla", "konu-sil", "mesaj-sil"]);

export type AuditLine = { kind: AuditKind; phrase: string; destructive: boolean };

/** The kind and phrase of an entry: `action:detail` first, then the action alone. */
export function auditLine(entry: Pick<AuditEntry, "action" | "detail">): AuditLine {
  const keyed = entry.detail ? PHRASES[`${entry.action}:${entry.detail}`] : undefined;
  const found = keyed ?? (Object.hasOwn(PHRASES, entry.action) ? PHRASES[entry.action] : undefined);
  const [kind, phrase] = found ?? ["settings", { en: "did something", tr: "bir işlem yaptı" }];
  return { kind, phrase: pick(phrase), destructive: DESTRUCTIVE.has(entry.action) };
}

/** The phrase with the person it concerned, unless the entry has none or is an acceptance. */
export function auditPhrase(entry: Pick<AuditEntry, "action" | "detail" | "targetUser">): string {
  const { phrase } = auditLine(entry);
  if (entry.detail === "kabul" || !entry.targetUser) return phrase;
  return `${phrase}: ${entry.targetUser.name ?? entry.targetUser.handle ?? entry.targetUser.id}`;
}

export type AuditDay = { label: string; entries: AuditEntry[] };

/** The entries of one kind (all when null), grouped by local day in their order. */
export function auditDays(entries: AuditEntry[], kind: AuditKind | null, now: Date = new Date()): AuditDay[] {
  const days: AuditDay[] = [];
  let last = "";
  for (const entry of entries) {
    if (kind && auditLine(entry).kind !== kind) continue;
    const date = new Date(entry.at);
    const key = `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
    if (key !== last) days.push({ label: formatDayLabel(date, now), entries: [] });
    last = key;
    days[days.length - 1].entries.push(entry);
  }
  return days;
}
