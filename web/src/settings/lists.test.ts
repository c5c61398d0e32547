import { afterAll, beforeAll, describe, expect, test, vi } from "vitest";
import type { Installed } from "../bridge/types";
import { filterRecords, groupByDay, matchesSearch, readEvents, recordKind } from "./lists";

const record = (overrides: Partial<Installed>): Installed => ({ id: "r", itemId: "i", agentId: "claude", name: "Tool", path: "/p", ...overrides });

describe("installed search", () => {
  test.each([
    ["two words in any field and order", "claude lint", ["Lint kit", "Claude Code", "/x"], true],
    ["one word missing", "claude deploy", ["Lint kit", "Claude Code", "/x"], false],
    ["empty search", "   ", ["anything"], true],
    ["dotted capital İ finds i", "İSTANBUL", ["istanbul tools"], true],
    ["dotless capital I finds ı", "IRMAK", ["ırmak"], true],
    ["dotless capital I does not find i", "IZMIR", ["izmir"], false],
    ["lower-case i finds a dotted capital İ", "izmir", ["İZMİR"], true],
  ])("%s", (_, search, fields, expected) => {
    expect(matchesSearch(search, fields)).toBe(expected);
  });

  test("a record without a type filters as a skill, and the agent's display name is searched", () => {
    const records = [record({ id: "a", type: undefined }), record({ id: "b", type: "mcp", agentId: "codex" })];
    expect(recordKind(records[0])).toBe("skill");
    expect(filterRecords(records, "", "skill").map((entry) => entry.id)).toEqual(["a"]);
    expect(filterRecords(records, "codex", "all").map((entry) => entry.id)).toEqual(["b"]);
  });
});

describe("activity days", () => {
  beforeAll(() => {
    vi.stubEnv("TZ", "America/New_York");
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });

  test("events of one local day group together though their UTC days differ; unreadable times last", () => {
    const events = readEvents([
      { id: "1", action: "install", name: "Morning", agentId: "claude", at: "2026-03-03T15:00:00Z" },
      { id: "2", action: "remove", name: "Late", agentId: "claude", at: "2026-03-04T02:00:00Z" },
      { id: "3", action: "install", name: "Next day", agentId: "claude", at: "2026-03-04T15:00:00Z" },
      { id: "4", action: "install", name: "Broken", agentId: "claude", at: "not a time" },
    ]);
    const groups = groupByDay(events, new Date("2026-03-04T18:00:00Z"));
    expect(groups.map((group) => [group.label, group.events.map((event) => event.name)])).toEqual([
      ["Today", ["Next day"]],
      ["Yesterday", ["Late", "Morning"]],
      ["Unknown date", ["Broken"]],
    ]);
  });

  test("an older day shows weekday, day and month, and the year only when it differs", () => {
    const now = new Date("2026-03-04T18:00:00Z");
    const [thisYear, lastYear] = groupByDay(
      readEvents([
        { id: "1", action: "install", name: "A", agentId: "x", at: "2026-02-10T15:00:00Z" },
        { id: "2", action: "install", name: "B", agentId: "x", at: "2025-02-10T15:00:00Z" },
      ]),
      now,
    );
    expect(thisYear.label).toBe("Tuesday, February 10");
    expect(lastYear.label).toBe("Monday, February 10, 2025");
  });
});
