import type { Installed } from "../bridge/types";
import { agentName } from "../desktop/agents";
import { formatDayLabel } from "../i18n/format";
import { bilingual } from "../i18n/language";

/** Lower case by Turkish rules, so that "I" and "ı", "İ" and "i" meet. */
export function turkishLower(text: string): string {
  return text.toLocaleLowerCase("tr-TR");
}

/** Every whitespace-separated piece of the search occurs in the joined fields; an empty search matches all. */
export function matchesSearch(search: string, fields: string[]): boolean {
  const pieces = turkishLower(search).split(/\s+/).filter(Boolean);
  if (pieces.length === 0) return true;
  const haystack = turkishLower(fields.join(" "));
  return pieces.every((piece) => haystack.includes(piece));
}

export type RecordKind = "skill" | "mcp";

/** Anything not marked as an MCP server is filtered as a skill. */
export function recordKind(record: Installed): RecordKind {
  return record.type === "mcp" ? "mcp" : "skill";
}

export function recordPath(record: Installed): string {
  return typeof record.path === "string" ? record.path : "";
}

export function recordName(record: Installed): string {
  return record.name || record.itemId;
}

export function filterRecords(records: Installed[], search: string, kind: "all" | RecordKind): Installed[] {
  return records.filter(
    (record) =>
      (kind === "all" || recordKind(record) === kind) &&
      matchesSearch(search, [recordName(record), agentName(record.agentId), recordPath(record)]),
  );
}

export type ActivityEvent = { id: string; action: string; name: string; agentId: string; at: string };

export function readEvents(history: unknown[]): ActivityEvent[] {
  return history
    .filter((entry): entry is Record<string, unknown> => !!entry && typeof entry === "object")
    .map((entry, index) => ({
      id: typeof entry.id === "string" ? entry.id : String(index),
      action: typeof entry.action === "string" ? entry.action : "",
      name: typeof entry.name === "string" ? entry.name : "",
      agentId: typeof entry.agentId === "string" ? entry.agentId : "",
      at: typeof entry.at === "string" ? entry.at : "",
    }));
}

/** Milliseconds of an ISO time, or undefined when it cannot be read. */
export function timeOf(text: string): number | undefined {
  const value = Date.parse(text);
  return Number.isNaN(value) ? undefined : value;
}

export type DayGroup = { key: string; label: string; events: ActivityEvent[] };

/** Newest first, grouped by local calendar day in first-seen order; unreadable times form one group. */
export function groupByDay(events: ActivityEvent[], now: Date = new Date()): DayGroup[] {
  const sorted = [...events].sort((a, b) => (timeOf(b.at) ?? 0) - (timeOf(a.at) ?? 0));
  const groups = new Map<string, DayGroup>();
  for (const event of sorted) {
    const time = timeOf(event.at);
    const date = time === undefined ? null : new Date(time);
    const key = date ? `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}` : "unknown";
    let group = groups.get(key);
    if (!group) {
      group = { key, label: date ? formatDayLabel(date, now) : bilingual("Unknown date", "Bilinmeyen tarih"), events: [] };
      groups.set(key, group);
    }
    group.events.push(event);
  }
  return [...groups.values()];
}

export function actionLabel(action: string): string {
  switch (action) {
    case "install":
      return bilingual("Installed", "Kuruldu");
    case "remove":
      return bilingual("Removed", "Kaldırıldı");
    case "disable":
      return bilingual("Turned off", "Kapatıldı");
    case "enable":
      return bilingual("Turned on", "Açıldı");
    default:
      return action;
  }
}

export function filterEvents(events: ActivityEvent[], search: string, action: "all" | "install" | "remove"): ActivityEvent[] {
  return events.filter((event) => (action === "all" || event.action === action) && matchesSearch(search, [event.name, agentName(event.agentId)]));
}
