import { afterEach, describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../../i18n/language";
import { compareVersions } from "./version";
import { INITIAL_STATE, reduce, type UpdateAction, type UpdateState } from "./state";
import { errorText, formOpen, installDecision, lastCheckedText, notesSummary, offerOf, shouldCheck } from "./rules";
import { AppUpdateClient } from "./client";
import { statusLine } from "./UpdateRows";
import type { UpdateInfo } from "../../desktop/api";

describe("compareVersions", () => {
  test.each([
    ["v1.2.3+build5", "1.2.3", 0],
    ["1.2.3-beta", "1.2.3", -1],
    ["1.2", "1.2.0", 0],
    ["1.2.3-alpha", "1.2.3-beta", -1],
    ["1.10.0", "1.9.9", 1],
    ["1.0.0-rc.10", "1.0.0-rc.9", 1],
    ["1.0.0-rc.2", "1.0.0-rc.10", -1],
    ["1.0.0-rc.1", "1.0.0-rc.1.1", -1],
    ["1.0.0-1", "1.0.0-alpha", -1],
    [" V2.0.0 ", "2.0.0-x", 1],
    ["1.x.3", "1.0.3", 0],
  ])("%s against %s", (left, right, expected) => {
    expect(compareVersions(left, right)).toBe(expected);
    expect(compareVersions(right, left)).toBe(-expected || 0);
  });
});

describe("failure texts", () => {
  afterEach(() => LanguageStore.setLanguage("en"));

  test.each([
    ["The update is too large to install.", "The update is too large to install.", "Güncelleme kurulamayacak kadar büyük."],
    [
      "The disk that holds QUV skills cannot swap its folder for the new one in one step, so the update was not installed. Move QUV skills to a folder on a local disk to get updates.",
      "The disk that holds QUV skills cannot swap its folder for the new one in one step, so the update was not installed. Move QUV skills to a folder on a local disk to get updates.",
      "QUV skills'in bulunduğu disk klasörünü tek adımda yenisiyle değiştiremiyor, bu yüzden güncelleme kurulmadı. Güncellemeler için QUV skills'i yerel bir diskteki bir klasöre taşı.",
    ],
    [
      "The update download stalled. Check your connection and try again.",
      "The update download stalled. Check your connection and try again.",
      "Güncellemenin indirilmesi durdu. Bağlantını denetleyip tekrar dene.",
    ],
    ["An install is running. Update once it finishes.", "An install is running. Update once it finishes.", "An install is running. Update once it finishes."],
  ])("%s", (error, english, turkish) => {
    expect(errorText(error)).toBe(english);
    LanguageStore.setLanguage("tr");
    expect(errorText(error)).toBe(turkish);
  });
});

describe("install decision", () => {
  const now = 1_000_000_000;
  const base = { auto: true, installJob: false, formOpen: false, sinceLaunch: 10_000, version: "1.2.0", attempts: [], now };
  test.each([
    ["auto off", { auto: false }, "notify"],
    ["fresh start, nothing open", {}, "install"],
    ["45 s after launch", { sinceLaunch: 45_000 }, "install"],
    ["more than 45 s after launch", { sinceLaunch: 45_001 }, "background"],
    ["an install job", { installJob: true }, "background"],
    ["a form open", { formOpen: true }, "background"],
    ["two attempts of this version within a day", { attempts: [{ version: "v1.2.0", at: now - 1000 }, { version: "1.2.0", at: now - 23 * 3_600_000 }] }, "background"],
    ["one attempt is older than a day", { attempts: [{ version: "1.2.0", at: now - 1000 }, { version: "1.2.0", at: now - 24 * 3_600_000 }] }, "install"],
    ["an attempt in the future does not count", { attempts: [{ version: "1.2.0", at: now - 1000 }, { version: "1.2.0", at: now + 1000 }] }, "install"],
    ["attempts of another version", { attempts: [{ version: "1.1.0", at: now - 1 }, { version: "1.1.0", at: now - 2 }] }, "install"],
  ])("%s", (_, overrides, expected) => {
    expect(installDecision({ ...base, ...overrides })).toBe(expected);
  });
});

describe("should check", () => {
  const now = 100 * 3_600_000;
  const at = (overrides: Partial<UpdateState>) => ({ ...INITIAL_STATE, ...overrides });
  test.each([
    ["never checked", at({}), false, true, true],
    ["offline", at({}), true, false, false],
    ["checked an hour ago", at({ lastChecked: now - 3_600_000 }), false, true, false],
    ["forced an hour ago", at({ lastChecked: now - 3_600_000 }), true, true, true],
    ["four hours ago", at({ lastChecked: now - 4 * 3_600_000 }), false, true, true],
    ["a last check in the future", at({ lastChecked: now + 60_000 }), false, true, true],
    ["ready, unforced", at({ phase: "ready" }), false, true, false],
    ["ready, forced", at({ phase: "ready" }), true, true, true],
    ["downloading, forced", at({ phase: "downloading" }), true, true, false],
    ["off, forced", at({ phase: "off" }), true, true, false],
  ])("%s", (_, state, forced, online, expected) => {
    expect(shouldCheck(state, { forced, online, now })).toBe(expected);
  });
});

describe("state transitions", () => {
  const release = { version: "1.3.0", notes: "n", date: "d" };
  const held = { ...INITIAL_STATE, release, percent: 100 };
  test.each<[string, UpdateState, UpdateAction, Partial<UpdateState> | null]>([
    ["check from idle", INITIAL_STATE, { type: "check" }, { phase: "checking" }],
    ["check while downloading is ignored", { ...INITIAL_STATE, phase: "downloading" }, { type: "check" }, null],
    ["anything but info while off is ignored", { ...INITIAL_STATE, phase: "off" }, { type: "check" }, null],
    ["none outside checking is ignored", INITIAL_STATE, { type: "none", at: 5 }, null],
    ["found the held complete download", { ...held, phase: "checking" }, { type: "found", release: { ...release, notes: "other" }, at: 7 }, { phase: "ready", lastChecked: 7, release }],
    ["found a new release", { ...INITIAL_STATE, phase: "checking" }, { type: "found", release, at: 7 }, { phase: "available", release, percent: null }],
    ["download from current is ignored", { ...INITIAL_STATE, phase: "current", release }, { type: "download", foreground: true }, null],
    ["download from failed", { ...INITIAL_STATE, phase: "failed", release }, { type: "download", foreground: true }, { phase: "downloading", percent: 0, foreground: true }],
    ["progress with total 0", { ...INITIAL_STATE, phase: "downloading", release, percent: 0 }, { type: "progress", downloaded: 5, total: 0 }, { percent: null }],
    ["progress rounds down", { ...INITIAL_STATE, phase: "downloading", release, percent: 0 }, { type: "progress", downloaded: 2, total: 3 }, { percent: 66 }],
    ["unchanged progress tells no one", { ...INITIAL_STATE, phase: "downloading", release, percent: 66 }, { type: "progress", downloaded: 2, total: 3 }, null],
    ["downloaded lays the answer over", { ...INITIAL_STATE, phase: "downloading", release }, { type: "downloaded", release: { notes: "full" } }, { phase: "ready", percent: 100, release: { ...release, notes: "full" } }],
    ["a failed install stays ready", { ...held, phase: "installing", foreground: true }, { type: "fail", step: "install", error: "x" }, { phase: "ready", foreground: false, error: "x", failedStep: "install" }],
    ["a failed check with a held download stays ready", { ...held, phase: "checking" }, { type: "fail", step: "check", error: "x" }, { phase: "ready" }],
    ["a failed download", { ...INITIAL_STATE, phase: "downloading", release, percent: 40 }, { type: "fail", step: "download", error: "x" }, { phase: "failed", percent: null }],
    ["dismiss without a release is ignored", INITIAL_STATE, { type: "dismiss" }, null],
  ])("%s", (_, state, action, expected) => {
    const next = reduce(state, action);
    if (expected === null) expect(next).toBeNull();
    else expect(next).toMatchObject(expected);
  });

  test("info: unsupported turns off with its reason; a ready release is taken", () => {
    const info = (overrides: Partial<UpdateInfo>): UpdateInfo => ({ supported: true, reason: null, current: "1.0.0", auto: false, lastChecked: 3, attempts: [], ready: null, justUpdated: null, ...overrides });
    expect(reduce(INITIAL_STATE, { type: "info", status: info({ supported: false, reason: null }) })).toMatchObject({ phase: "off", reason: "disabled", current: "1.0.0", auto: false });
    expect(reduce({ ...INITIAL_STATE, phase: "off" }, { type: "info", status: info({ ready: release }) })).toMatchObject({ phase: "ready", release, percent: 100, reason: null });
    expect(reduce({ ...INITIAL_STATE, phase: "off" }, { type: "info", status: info({}) })).toMatchObject({ phase: "idle" });
  });

  test("the dock offer", () => {
    expect(offerOf({ ...held, phase: "ready" })).toEqual({ kind: "update", version: "1.3.0", mode: "ready" });
    expect(offerOf({ ...held, phase: "ready", dismissed: "v1.3.0" })).toBeNull();
    expect(offerOf({ ...held, phase: "ready", foreground: true })).toBeNull();
    expect(offerOf({ ...INITIAL_STATE, phase: "available", release, auto: false })).toMatchObject({ mode: "available" });
    expect(offerOf({ ...INITIAL_STATE, phase: "available", release, auto: true })).toBeNull();
  });
});

describe("notes summary", () => {
  test.each([
    ["heading and bullet in one paragraph", "## Faster search\n- Fixes the **queue** `stall`", "Faster search Fixes the queue stall"],
    ["numbered lines", "1. One\n2) Two", "One Two"],
    ["two paragraphs", "First\n\nSecond", null],
    ["a trailing blank line is one paragraph", "Only\r\n\r\n", "Only"],
    ["a mark without a space stays", "#hashtag", "#hashtag"],
    ["too long", "x".repeat(141), null],
    ["empty", "", null],
  ])("%s", (_, notes, expected) => {
    expect(notesSummary(notes)).toBe(expected);
  });
});

test.each([
  [null, "not yet"],
  [0, "just now"],
  [29_000, "just now"],
  [31_000, "1 min ago"],
  [59 * 60_000, "59 min ago"],
  [90 * 60_000, "2 h ago"],
  [30 * 3_600_000, "yesterday"],
  [80 * 3_600_000, "3 days ago"],
  [-5_000, "just now"],
])("last checked %s ms ago reads %s", (ago, text) => {
  const now = 10_000_000_000;
  expect(lastCheckedText(ago === null ? null : now - ago, now)).toBe(text);
});

test("typed text in a form field counts as an open form; search boxes and combo boxes do not", () => {
  document.body.innerHTML = `<div role="search"><input value="query"></div><input role="combobox" value="x"><input type="checkbox" checked><input type="email" value="  ">`;
  expect(formOpen(document)).toBe(false);
  document.body.insertAdjacentHTML("beforeend", `<textarea>draft</textarea>`);
  expect(formOpen(document)).toBe(true);
  document.body.innerHTML = `<div data-unsaved="true"></div>`;
  expect(formOpen(document)).toBe(true);
  document.body.innerHTML = "";
});

describe("client", () => {
  const release = { version: "1.3.0", notes: "Fixes", date: "2026-03-01" };
  function api(overrides: Partial<Record<string, () => Promise<unknown>>> = {}) {
    const calls: string[] = [];
    const wrap = (name: string, fallback: () => Promise<unknown>) =>
      vi.fn(() => {
        calls.push(name);
        return (overrides[name] ?? fallback)();
      });
    return {
      calls,
      api: {
        info: wrap("info", async () => ({ supported: true, reason: null, current: "1.2.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null })),
        check: wrap("check", async () => release),
        download: wrap("download", async () => release),
        install: wrap("install", async () => undefined),
        setAuto: vi.fn(async (enabled: boolean) => enabled),
        onProgress: vi.fn(async () => () => {}),
      } as never,
    };
  }

  test("a release found soon after launch downloads in front and installs", async () => {
    vi.useFakeTimers();
    let now = 0;
    const fake = api();
    const client = new AppUpdateClient(fake.api, true, { now: () => now, online: () => true, formOpen: () => false, log: () => {} });
    await client.start();
    now = 10_000;
    await vi.advanceTimersByTimeAsync(1_500);
    expect(fake.calls).toEqual(["info", "check", "download", "install"]);
    expect(client.state().phase).toBe("installing");
    vi.useRealTimers();
  });

  test("found 50 s after launch it downloads in the background and stays ready", async () => {
    let now = 0;
    const fake = api();
    const client = new AppUpdateClient(fake.api, true, { now: () => now, online: () => true, formOpen: () => false, log: () => {} });
    vi.useFakeTimers();
    await client.start();
    now = 50_000;
    await vi.advanceTimersByTimeAsync(1_500);
    vi.useRealTimers();
    expect(fake.calls).toEqual(["info", "check", "download"]);
    expect(client.state()).toMatchObject({ phase: "ready", foreground: false });
  });

  test("with an install job waiting, Update now and Restart to update never install", async () => {
    const fake = api();
    const client = new AppUpdateClient(fake.api, true, { now: () => 0, online: () => true, formOpen: () => false, log: () => {} });
    client.setInstallJob(true);
    await client.setAuto(false);
    await client.checkNow();
    expect(client.state().phase).toBe("available");
    await client.updateNow();
    expect(client.state()).toMatchObject({ phase: "ready", foreground: false });
    await client.restartToUpdate();
    expect(fake.calls).not.toContain("install");
    client.setInstallJob(false);
    await client.restartToUpdate();
    expect(fake.calls).toContain("install");
  });

  test("a refused install returns to ready with its text and reads the status again", async () => {
    const fake = api({ install: () => Promise.reject("An install is running. Update once it finishes.") });
    const client = new AppUpdateClient(fake.api, true, { now: () => 0, online: () => true, formOpen: () => false, log: () => {} });
    await client.setAuto(false);
    await client.checkNow();
    await client.updateNow();
    expect(client.state()).toMatchObject({ phase: "ready", failedStep: "install", error: "An install is running. Update once it finishes." });
    expect(fake.calls.slice(-2)).toEqual(["install", "info"]);
    expect(offerOf(client.state())).toMatchObject({ mode: "ready" });
  });

  test("a failed info turns updates off; the preview is off without asking", async () => {
    const failing = api({ info: () => Promise.reject("gone") });
    const lines: string[] = [];
    const client = new AppUpdateClient(failing.api, true, { log: (line) => lines.push(line) });
    await client.start();
    expect(client.state()).toMatchObject({ phase: "off", reason: "disabled" });
    expect(lines).toEqual(["info failed"]);
    const preview = api();
    const offline = new AppUpdateClient(preview.api, false);
    await offline.start();
    expect(offline.state()).toMatchObject({ phase: "off", reason: "preview" });
    expect(preview.calls).toEqual([]);
  });

  test("a just-updated record waits for the root's callback", async () => {
    const fake = api({ info: async () => ({ supported: false, reason: "dev", current: "1.3.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: { version: "1.3.0", notes: "Fixes" } }) });
    const client = new AppUpdateClient(fake.api, true, { log: () => {} });
    await client.start();
    const seen: string[] = [];
    client.registerUpdated((record) => seen.push(record.version));
    expect(seen).toEqual(["1.3.0"]);
  });
});

describe("why updates are off", () => {
  afterEach(() => LanguageStore.setLanguage("en"));

  // The reasons the back end decides at the start (app_update/support.h) each say why and what to do, in both languages.
  test.each(["not-installed", "move-to-applications", "cannot-swap-folders"])("%s", (reason) => {
    const state: UpdateState = { ...INITIAL_STATE, phase: "off", reason };
    const generic = statusLine({ ...state, reason: null }).text;
    const english = statusLine(state).text;
    LanguageStore.setLanguage("tr");
    const turkish = statusLine(state).text;
    expect(english).not.toBe(generic);
    expect(turkish).not.toBe(english);
    expect(turkish).not.toBe(statusLine({ ...state, reason: null }).text);
  });
});
