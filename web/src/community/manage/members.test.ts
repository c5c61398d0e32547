import { describe, expect, it } from "vitest";
import { formatShortDate } from "../../i18n/format";
import { actionPayload, appendPage, firstList, memberDateLine, readMember, rowActions, usernameEntry, visibleLists } from "./members";
import { knownPermissions, permissionCount, togglePermission } from "./permissions";

describe("usernameEntry", () => {
  it.each([
    ["@Dev_Name", "dev_name"],
    ["  @Ada_Lovelace ", "ada_lovelace"],
    ["abc", "abc"],
    ["a", null],
    ["ab", null],
    ["Dev__Name", "Dev__Name"],
    ["_dev", null],
    ["@@ada", null],
    ["u_" + "x".repeat(19), "u_" + "x".repeat(19)],
    ["User-1234", "User-1234"],
    ["a b c", null],
    ["", null],
  ])("%s", (typed, sent) => expect(usernameEntry(typed)).toBe(sent));
});

describe("permissions", () => {
  it.each([
    { old: 1, bit: 1, on: false, next: 0 },
    { old: 63, bit: 64, on: true, next: 127 },
    { old: 15, bit: 16, on: true, next: 31 },
    { old: 15, bit: 4, on: false, next: 11 },
    { old: 15, bit: 4, on: true, next: 15 },
  ])("$old with bit $bit $on gives $next", ({ old, bit, on, next }) => {
    expect(togglePermission(old, bit, on)).toBe(next);
  });

  it("clearing each box of 127 in turn ends at 0", () => {
    let perms = 127;
    for (const bit of [1, 2, 4, 8, 16, 32, 64]) perms = togglePermission(perms, bit, false);
    expect(perms).toBe(0);
  });

  it.each([
    [15, 15],
    [0, 0],
    [127, 127],
    [undefined, null],
    [null, null],
    [128, null],
    [-1, null],
    [1.5, null],
    ["15", null],
  ])("a row's perms %s are known as %s", (raw, known) => expect(knownPermissions(raw)).toBe(known));

  it("counts the set rights", () => {
    expect([permissionCount(0), permissionCount(15), permissionCount(127)]).toEqual([0, 4, 7]);
  });

  it("keeps a moderator row without perms unknown", () => {
    expect(readMember({ id: "m1", role: "yonetici", state: "uye" }).perms).toBeNull();
    expect(readMember({ id: "m1", role: "yonetici", state: "uye", perms: 3 }).perms).toBe(3);
  });
});

describe("member lists and row actions", () => {
  const owner = { owner: true, requests: true, members: true, roles: true };
  const moderator = { owner: false, requests: true, members: false, roles: false };

  it("lists by right; Requests first when there", () => {
    expect(visibleLists(owner)).toEqual(["uye", "istek", "davet", "yasakli"]);
    expect(visibleLists(moderator)).toEqual(["uye", "istek", "davet"]);
    expect(firstList(visibleLists(moderator))).toBe("istek");
    expect(firstList(["uye", "yasakli"])).toBe("uye");
  });

  it.each([
    { row: { id: "p", role: "uye", state: "istek" }, rights: owner, actions: ["accept", "decline"] },
    { row: { id: "p", role: "uye", state: "davet" }, rights: moderator, actions: ["withdraw"] },
    { row: { id: "p", role: "uye", state: "yasakli" }, rights: moderator, actions: [] },
    { row: { id: "p", role: "uye", state: "yasakli" }, rights: owner, actions: ["unban"] },
    { row: { id: "p", role: "uye", state: "uye" }, rights: owner, actions: ["promote", "remove", "ban"] },
    { row: { id: "p", role: "yonetici", state: "uye" }, rights: owner, actions: ["demote", "remove", "ban"] },
    { row: { id: "p", role: "yonetici", state: "uye" }, rights: { ...moderator, members: true }, actions: [] },
    { row: { id: "p", role: "uye", state: "uye" }, rights: moderator, actions: [] },
    { row: { id: "me", role: "uye", state: "uye" }, rights: owner, actions: [] },
    { row: { id: "f", role: "sahip", state: "uye" }, rights: owner, actions: [] },
  ])("$row.state $row.role", ({ row, rights, actions }) => {
    expect(rowActions(row, rights, "me")).toEqual(actions);
  });

  it.each([
    ["withdraw", { action: "decline", user: "u" }],
    ["promote", { action: "role", user: "u", role: "moderator" }],
    ["demote", { action: "role", user: "u", role: "member" }],
    ["ban", { action: "ban", user: "u" }],
  ] as const)("%s sends %j", (action, payload) => expect(actionPayload(action, "u")).toEqual(payload));

  it("appends a page without ids it holds", () => {
    expect(appendPage([{ id: "a" }, { id: "b" }], [{ id: "b" }, { id: "c" }, { id: "c" }]).map((row) => row.id)).toEqual(["a", "b", "c"]);
  });
});

describe("memberDateLine", () => {
  const at = 1_765_000_000_000;
  const date = formatShortDate(new Date(at));
  it.each([
    ["istek", `asked ${date}`],
    ["davet", `invited ${date}`],
    ["yasakli", `banned ${date}`],
    ["uye", `joined ${date}`],
  ])("%s", (state, line) => {
    expect(memberDateLine({ state, joinedAt: at })).toBe(line);
  });

  it("says nothing without a date", () => {
    expect(memberDateLine({ state: "uye", joinedAt: null })).toBeNull();
  });
});
