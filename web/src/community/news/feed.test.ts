import { describe, expect, it } from "vitest";
import { SITE_URL } from "../../config/site";
import {
  byAllowedAuthor,
  dividerAfter,
  groupNews,
  matchesFilter,
  mergeNews,
  moreText,
  newPending,
  newsLabel,
  newsTarget,
  newsTeam,
  olderAvailable,
  readNewsSeen,
  writeNewsSeen,
  type NewsItem,
} from "./feed";

const HOUR = 3_600_000;
const item = (kind: string, id: string, at: number, extra: Partial<NewsItem> = {}): NewsItem => ({ kind, id, at, ...extra });

describe("news grouping", () => {
  it("puts ten skills of one hour in one group with three shown and seven more", () => {
    const base = 100 * HOUR;
    const skills = Array.from({ length: 10 }, (_, i) => item("skill", `s${i}`, base + HOUR - 1 - i * 1000));
    const groups = groupNews([item("duyuru", "a1", base + HOUR + 5), ...skills, item("skill", "old", base - 1)]);
    expect(groups.map((group) => [group.kind, group.items.length])).toEqual([
      ["duyuru", 1],
      ["skill", 10],
      ["skill", 1],
    ]);
    expect(newsLabel(groups[1])).toBe("10 new skills");
    expect(moreText(groups[1])).toBe("7 more skills");
    expect(newsLabel(groups[2])).toBe("New skill");
    expect(moreText(groups[2])).toBeNull();
  });

  it("keeps skills and servers of one hour apart, and groups the rest one by one", () => {
    const groups = groupNews([item("skill", "a", 10), item("mcp", "b", 9), item("skill", "c", 8), item("paket", "d", 7), item("paket", "e", 6)]);
    expect(groups.map((group) => group.items.map((entry) => entry.id))).toEqual([["a", "c"], ["b"], ["d"], ["e"]]);
  });

  it.each([
    { seen: 0, after: null, name: "first visit: everything is new" },
    { seen: 25, after: 0, name: "after the one newer group" },
    { seen: 5, after: 1, name: "after the last newer group" },
    { seen: 1_000, after: null, name: "nothing new" },
    { seen: 1, after: null, name: "everything newer" },
  ])("divider: $name", ({ seen, after }) => {
    const groups = groupNews([item("paket", "a", 30), item("paket", "b", 20), item("paket", "c", 2)]);
    expect(dividerAfter(groups, seen)).toBe(after);
  });

  it.each([
    { postType: "ipucu", label: "Tip" },
    { postType: "surum", label: "New version" },
    { postType: "other", label: "Announcement" },
    { postType: null, label: "Announcement" },
  ])("labels an announcement of type $postType", ({ postType, label }) => {
    expect(newsLabel({ kind: "duyuru", items: [item("duyuru", "x", 1, { postType })] })).toBe(label);
  });
});

describe("news list", () => {
  it("merges pages newest first, one item per identity", () => {
    const merged = mergeNews([item("skill", "1", 5), item("paket", "1", 3)], [item("skill", "1", 5), item("mcp", "2", 9), item("paket", "1", 3)]);
    expect(merged.map((entry) => `${entry.kind}:${entry.id}`)).toEqual(["mcp:2", "skill:1", "paket:1"]);
  });

  it("pends only items neither listed nor pending", () => {
    const listed = [item("skill", "1", 5)];
    const pending = [item("skill", "2", 6)];
    const fresh = [item("skill", "3", 7), item("skill", "2", 6), item("skill", "1", 5), item("skill", "3", 7)];
    expect(newPending(listed, pending, fresh).map((entry) => entry.id)).toEqual(["2", "3"]);
  });

  it("leaves out blocked authors, also from the new count", () => {
    const blocked = new Set(["bad"]);
    const pending = [item("skill", "1", 1, { author: { id: "bad" } }), item("skill", "2", 2, { author: { id: "ok" } }), item("skill", "3", 3)];
    expect(byAllowedAuthor(pending, blocked).map((entry) => entry.id)).toEqual(["2", "3"]);
  });

  it.each([
    { next: "2", page: 1, older: true },
    { next: "6", page: 4, older: true },
    { next: "6", page: 5, older: false },
    { next: null, page: 1, older: false },
  ])("older after page $page with next $next", ({ next, page, older }) => expect(olderAvailable(next, page)).toBe(older));

  it("filters publishers' kinds together", () => {
    expect(["urun", "surum", "repo", "guncelleme", "skill"].map((kind) => matchesFilter(item(kind, "1", 1), "yayinci"))).toEqual([true, true, true, true, false]);
    expect(matchesFilter(item("skill", "1", 1), null)).toBe(true);
  });

  it("reads the seen time as 0 when missing or broken, and writes it as text", () => {
    const store = new Map<string, string>();
    const storage = { getItem: (key: string) => store.get(key) ?? null, setItem: (key: string, value: string) => void store.set(key, value) };
    expect(readNewsSeen(storage)).toBe(0);
    writeNewsSeen(1_765_000_000_000, storage);
    expect(store.get("quv.news.seen")).toBe("1765000000000");
    expect(readNewsSeen(storage)).toBe(1_765_000_000_000);
    store.set("quv.news.seen", "soon");
    expect(readNewsSeen(storage)).toBe(0);
    expect(readNewsSeen({ getItem: () => { throw new Error("denied"); } })).toBe(0);
    expect(() => writeNewsSeen(1, { setItem: () => { throw new Error("full"); } })).not.toThrow();
  });
});

describe("newsTarget", () => {
  it.each([
    [item("skill", "x1", 1, { slug: "tidy-commits" }), { kind: "tool", id: "quv-live:tidy-commits" }],
    [item("mcp", "srv", 1), { kind: "tool", id: "quv-live:srv" }],
    [item("repo", "-bad", 1), null],
    [item("guncelleme", "u1", 1, { skill: "k:tidy" }), { kind: "tool", id: "quv-live:tidy" }],
    [item("urun", "u1", 1, { skill: "u:prod_1" }), { kind: "product", id: "prod_1" }],
    [item("surum", "u1", 1, { product: { id: "p2" }, skill: "u:prod_1" }), { kind: "product", id: "p2" }],
    [item("paket", "b1", 1, { title: "Starter" }), { kind: "bundle", id: "b1", title: "Starter" }],
    [item("topluluk", "c1", 1, { slug: "ada-club" }), { kind: "link", url: `${SITE_URL}/c/ada-club` }],
    [item("duyuru", "p 1", 1, { author: { id: "u1", handle: "quv" } }), { kind: "link", url: `${SITE_URL}/u/quv#post-p%201` }],
    [item("duyuru", "p1", 1, { product: { id: "p9" } }), { kind: "product", id: "p9" }],
    [item("other", "p1", 1), null],
  ])("%j", (news, target) => expect(newsTarget(news)).toEqual(target));
});

describe("the news team", () => {
  const post = (id: string, author: NewsItem["author"], kind = "duyuru") => item(kind, id, 0, { author });
  const staffOwner = { id: "o", name: "Owner", staff: true };

  it.each([
    ["a staff owner first, then announcement authors once each", staffOwner, [post("1", { id: "a", name: "A" }), post("2", { id: "o", name: "Owner" }), post("3", { id: "a", name: "A" }), post("4", { id: "b", name: "B" })], ["o", "a", "b"]],
    ["an owner who is not staff stays out", { id: "o", name: "Owner", staff: false }, [post("1", { id: "a", name: "A" })], ["a"]],
    ["authors without an id and of other kinds stay out", null, [post("1", { name: "Nameless" }), post("2", { id: "m", name: "M" }, "repo"), post("3", { id: "a", name: "A" })], ["a"]],
    ["at most six", staffOwner, Array.from({ length: 8 }, (_, i) => post(String(i), { id: `p${i}`, name: `P${i}` })), ["o", "p0", "p1", "p2", "p3", "p4"]],
  ])("%s", (_name, owner, items, ids) => {
    expect(newsTeam(owner, items).map((person) => person.id)).toEqual(ids);
  });
});
