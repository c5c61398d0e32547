import { describe, expect, it } from "vitest";
import { auditDays, auditLine, auditPhrase, type AuditEntry } from "./audit";

const entry = (id: number, at: Date, action: string, detail: string | null = null, targetUser: AuditEntry["targetUser"] = null): AuditEntry => ({
  id,
  at: at.getTime(),
  actor: { id: "u1", name: "Ada", handle: "ada", staff: false },
  action,
  detail,
  target: null,
  targetUser,
});

describe("audit log", () => {
  it.each([
    { action: "rol", detail: "yonetici", kind: "settings", phrase: "made a moderator", destructive: false },
    { action: "reddet", detail: "davet", kind: "members", phrase: "withdrew an invitation", destructive: false },
    { action: "reddet", detail: "other", kind: "members", phrase: "declined a request or invitation", destructive: false },
    { action: "yasakla", detail: null, kind: "members", phrase: "banned", destructive: true },
    { action: "mesaj-sil", detail: null, kind: "chat", phrase: "deleted a chat message", destructive: true },
    { action: "konu-sil", detail: null, kind: "topics", phrase: "deleted a topic", destructive: true },
    { action: "toString", detail: null, kind: "settings", phrase: "did something", destructive: false },
  ])("$action:$detail", ({ action, detail, ...line }) => {
    expect(auditLine({ action, detail })).toEqual(line);
  });

  it("names the person acted on, except on acceptance", () => {
    const bo = { id: "u2", name: "Bo", handle: "bo" };
    expect(auditPhrase({ action: "yasakla", detail: null, targetUser: bo })).toBe("banned: Bo");
    expect(auditPhrase({ action: "devir", detail: "kabul", targetUser: bo })).toBe("took over ownership");
    expect(auditPhrase({ action: "duzen", detail: null, targetUser: null })).toBe("edited the community details");
  });

  it("groups a kind by local day", () => {
    const now = new Date(2026, 11, 13, 18, 0);
    const entries = [
      entry(5, new Date(2026, 11, 13, 9, 0), "yasakla"),
      entry(4, new Date(2026, 11, 13, 8, 0), "duzen"),
      entry(3, new Date(2026, 11, 12, 22, 0), "at"),
      entry(2, new Date(2026, 11, 1, 10, 0), "kabul"),
    ];
    expect(auditDays(entries, null, now).map((day) => [day.label, day.entries.map((e) => e.id)])).toEqual([
      ["Today", [5, 4]],
      ["Yesterday", [3]],
      [expect.stringContaining("December"), [2]],
    ]);
    expect(auditDays(entries, "members", now).map((day) => day.entries.map((e) => e.id))).toEqual([[5], [3], [2]]);
    expect(auditDays(entries, "chat", now)).toEqual([]);
  });
});
