import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { act, render, screen } from "@testing-library/react";
import { SiteFailure } from "../site/errors";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { SkillUpdateCache, UPDATES_KEY } from "./cache";
import { SkillUpdateLoader } from "./loader";
import { InstalledRecordsStore, newerThanInstall } from "./hooks";
import { installTime, postTime, skillUpdateKey, skillUpdateTarget, type UpdatePost } from "./posts";
import { announcementText, scoreChange } from "./presentation";
import { ItemUpdatesCard, UpdatedMarker } from "../item/UpdateNotes";

const HOUR = 3_600_000;
const MINUTE = 60_000;
const post = (patch: Partial<UpdatePost>): UpdatePost => ({ skill: "k:foo", title: "Foo", version: "1.0", at: 1_700_000_000, note: "", ...patch });

let now = 10 * HOUR;
const clock = () => now;

beforeEach(() => {
  now = 10 * HOUR;
  localStorage.clear();
});
afterEach(() => InstalledRecordsStore.replace([]));

describe("keys, targets and times", () => {
  test.each([
    ["quv-live:foo", "k:foo"],
    [" urun:42 ", "u:42"],
    ["product:a.b", "u:a.b"],
    ["k:x_y-z", "k:x_y-z"],
    ["mcp:foo", undefined],
    ["quv-live:", undefined],
    ["quv-live:-dash", undefined],
    [`quv-live:${"a".repeat(161)}`, undefined],
  ])("%s loads %s", (id, key) => {
    expect(skillUpdateKey(id)).toBe(key);
  });

  test("targets and post times", () => {
    expect(skillUpdateTarget("k:foo")).toEqual({ kind: "tool", id: "quv-live:foo" });
    expect(skillUpdateTarget("u:7")).toEqual({ kind: "product", id: "7" });
    expect(skillUpdateTarget("x:7")).toBeUndefined();
    expect([postTime(1_700_000_000), postTime(1_700_000_000_000), postTime(0), postTime(null), postTime(Infinity)]).toEqual([
      1_700_000_000_000,
      1_700_000_000_000,
      undefined,
      undefined,
      undefined,
    ]);
  });

  test("an install dated by day alone is midnight UTC; a post that day at 10:00 UTC is newer", () => {
    expect(installTime("2025-01-02")).toBe(Date.UTC(2025, 0, 2));
    expect(installTime("2025-01-02T10:00:00")).toBe(Date.UTC(2025, 0, 2, 10));
    expect(installTime("2025-01-02T10:00:00+0100")).toBe(Date.UTC(2025, 0, 2, 9));
    const records = [{ id: "r", itemId: "quv-live:foo", agentId: "a", at: "2025-01-02" }];
    expect(newerThanInstall(records, "quv-live:foo", Date.UTC(2025, 0, 2, 10))).toEqual({ installedAt: "2025-01-02" });
    expect(newerThanInstall(records, "quv-live:foo", Date.UTC(2025, 0, 1))).toBeUndefined();
  });

  test("score change and announcement text", () => {
    expect(scoreChange(post({ measure: "measured", before: 71.24, after: 70 }))).toMatchObject({ delta: "\u22121.2", direction: "down" });
    expect(scoreChange(post({ measure: "measured", before: 70, after: 70 }))?.delta).toBe("±0");
    expect(scoreChange(post({ measure: "measuring", before: 1, after: 2 }))).toBeUndefined();
    expect(announcementText(post({ note: "Fixes.", post: { body: "Foo 1.0 güncellendi. Fixes." } }))).toBe("");
    expect(announcementText(post({ note: "Fixes.", post: { body: " Fixes. " } }))).toBe("");
    expect(announcementText(post({ note: "Fixes.", post: { body: "A longer story." } }))).toBe("A longer story.");
  });
});

describe("SkillUpdateCache", () => {
  const stored = (entries: Record<string, unknown>, down?: number) => localStorage.setItem(UPDATES_KEY, JSON.stringify({ v: 1, entries, down }));

  test.each([
    ["59 minutes old is used", -59 * MINUTE, true],
    ["61 minutes old is ignored", -61 * MINUTE, false],
    ["a time in the future is ignored", 5 * MINUTE, false],
  ])("a stored entry %s", (_name, offset, used) => {
    stored({ "k:foo": { t: now + offset, l: { version: "2.0", at: 5 } } });
    const entry = new SkillUpdateCache(clock).get("k:foo");
    expect(entry ? entry.latest : undefined).toEqual(used ? { version: "2.0", at: 5 } : undefined);
  });

  test("a write drops aged entries, keeps the 300 newest and stores only the latest version", () => {
    const entries: Record<string, unknown> = { "k:old": { t: now - 61 * MINUTE, l: null } };
    for (let i = 0; i < 305; i++) entries[`k:s${i}`] = { t: now - i * 1000, l: null };
    stored(entries);
    new SkillUpdateCache(clock).put("k:foo", [post({ at: 1_700_000_000, version: "3" }), post({ at: 1_600_000_000 })]);
    const saved = JSON.parse(localStorage.getItem(UPDATES_KEY)!);
    expect(Object.keys(saved.entries)).toHaveLength(300);
    expect(saved.entries["k:old"]).toBeUndefined();
    expect(saved.entries["k:foo"]).toEqual({ t: now, l: { version: "3", at: 1_700_000_000_000 } });
  });

  test.each([["[]"], ['{"v":2,"entries":{}}'], ['{"v":1,"entries":[]}'], ["not json"]])("unreadable storage %s counts as empty", (text) => {
    localStorage.setItem(UPDATES_KEY, text);
    const cache = new SkillUpdateCache(clock);
    expect([cache.get("k:foo"), cache.downUntil()]).toEqual([undefined, 0]);
  });
});

describe("SkillUpdateLoader", () => {
  function loader(fetch: (key: string) => Promise<unknown>, online = () => true) {
    return new SkillUpdateLoader(new SkillUpdateCache(clock), fetch, clock, online);
  }

  test("at most four requests run at once, one per key, and waiting loads follow in order", async () => {
    const started: string[] = [];
    const release: (() => void)[] = [];
    const subject = loader((key) => {
      started.push(key);
      return new Promise((resolve) => release.push(() => resolve([post({ skill: key })])));
    });
    const loads = ["k:a", "k:b", "k:c", "k:d", "k:e", "k:a"].map((key) => subject.load(key));
    await Promise.resolve();
    expect(started).toEqual(["k:a", "k:b", "k:c", "k:d"]);
    expect(loads[5]).toBe(loads[0]);
    release.shift()!();
    await loads[0];
    await vi.waitFor(() => expect(started).toEqual(["k:a", "k:b", "k:c", "k:d", "k:e"]));
    release.forEach((go) => go());
    expect((await loads[4])?.items).toHaveLength(1);
  });

  test("a cached latest answers at once; asking for the posts loads them", async () => {
    const fetch = vi.fn(async () => [post({})]);
    const subject = loader(fetch);
    localStorage.setItem(UPDATES_KEY, JSON.stringify({ v: 1, entries: { "k:foo": { t: now, l: null } } }));
    expect(await subject.load("k:foo")).toMatchObject({ items: null });
    expect(fetch).not.toHaveBeenCalled();
    expect((await subject.load("k:foo", "items"))?.items).toHaveLength(1);
  });

  test.each([
    ["timeout", { kind: "timeout" }, 4 * MINUTE, false, 6 * MINUTE],
    ["server", new SiteFailure({ kind: "server", status: 500 } as never), 59 * MINUTE, false, 61 * MINUTE],
    ["unavailable", { kind: "unavailable" }, 59 * MINUTE, false, 61 * MINUTE],
    ["notFound", { kind: "notFound" }, 59 * MINUTE, false, 61 * MINUTE],
    ["rateLimited", { kind: "rateLimited" }, 0, true, 0],
    ["unauthenticated", { kind: "unauthenticated" }, 0, true, 0],
    ["internal", { kind: "internal" }, 0, true, 0],
    ["a bare text", "boom", 0, true, 0],
  ])("after %s", async (_name, failure, later, asksAgain, resumes) => {
    const fetch = vi.fn(async (): Promise<unknown> => {
      throw failure;
    });
    const subject = loader(fetch);
    expect(await subject.load("k:foo")).toBeUndefined();
    now += later;
    await subject.load("k:foo");
    expect(fetch).toHaveBeenCalledTimes(asksAgain ? 2 : 1);
    if (asksAgain) return;
    now += resumes - later;
    await subject.load("k:foo");
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  test("the one-hour pause of a server failure survives a reload; the five-minute one does not", async () => {
    await loader(async () => {
      throw { kind: "server" };
    }).load("k:foo");
    const fresh = vi.fn(async () => []);
    expect(loader(fresh).paused()).toBe(true);
    localStorage.clear();
    await loader(async () => {
      throw { kind: "offline" };
    }).load("k:foo");
    expect(loader(fresh).paused()).toBe(false);
  });

  test("a validation answer caches an empty list; an offline browser sends nothing", async () => {
    const subject = loader(async () => {
      throw { kind: "validation", field: "skill", code: "gecersiz" };
    });
    expect((await subject.load("k:foo", "items"))?.items).toEqual([]);
    const offline = vi.fn(async () => []);
    expect(await loader(offline, () => false).load("k:bar")).toBeUndefined();
    expect(offline).not.toHaveBeenCalled();
  });
});

describe("update notes", () => {
  function renderCard(posts: UpdatePost[]) {
    const host = hostServices({ site_skill_updates: () => posts });
    render(
      <ServicesProvider services={host.services}>
        <ItemUpdatesCard itemId="quv-live:foo" />
      </ServicesProvider>,
    );
    return host;
  }

  test("one post shows the card without earlier updates", async () => {
    const host = renderCard([post({ version: "1.2", note: "Faster." })]);
    expect(await screen.findByRole("list", { name: "Latest update" })).toHaveTextContent("1.2");
    expect(screen.queryByText(/Earlier updates/)).toBeNull();
    expect(host.invoke).toHaveBeenCalledWith("site_skill_updates", { skill: "k:foo" });
  });

  test("three posts fold two into earlier updates; an older install is flagged", async () => {
    InstalledRecordsStore.replace([{ id: "r", itemId: "quv-live:foo", agentId: "a", at: "2023-01-01" }]);
    renderCard([post({ version: "1.0", at: 1_600_000_000 }), post({ version: "1.2", at: 1_700_000_000 }), post({ version: "1.1", at: 1_650_000_000 })]);
    expect(await screen.findByText("Earlier updates (2)")).toBeInTheDocument();
    expect(screen.getByRole("list", { name: "Latest update" })).toHaveTextContent("1.2");
    expect(screen.getByText("New since your install")).toBeInTheDocument();
  });

  test("an item without a key asks nothing", async () => {
    const host = hostServices({});
    const { container } = render(
      <ServicesProvider services={host.services}>
        <ItemUpdatesCard itemId="mcp:foo" />
      </ServicesProvider>,
    );
    await act(async () => undefined);
    expect(container).toBeEmptyDOMElement();
    expect(host.invoke).not.toHaveBeenCalled();
  });

  test("the Updated marker shows only for a version newer than the install", () => {
    const latest = { version: "2.0", at: Date.UTC(2025, 0, 2, 10) };
    const { rerender } = render(<UpdatedMarker elementId="m" latest={latest} installedAt="2025-01-02" />);
    expect(document.getElementById("m")).toHaveTextContent("Updated");
    rerender(<UpdatedMarker elementId="m" latest={latest} installedAt="2025-01-03" />);
    expect(document.getElementById("m")).toBeNull();
  });
});
