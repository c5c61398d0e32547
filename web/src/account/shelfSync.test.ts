import { afterEach, describe, expect, test, vi } from "vitest";
import { SiteFailure, type SiteError } from "../site/errors";
import {
  DASHBOARD_MERGED_KEY,
  dashboardMerge,
  mergeAtSignIn,
  mergeToasts,
  mirrorToggle,
  planShelf,
  readTextList,
  SIGN_IN_MERGED_KEY,
} from "./shelfSync";
import type { ShelfItem } from "../site/models";
import { shelfEntry } from "../test/host-answers/profile";

afterEach(() => window.localStorage.clear());

const live = (slug: string) => `quv-live:${slug}`;
const shelfOf = (count: number, extra: ShelfItem[] = []): ShelfItem[] => [...Array.from({ length: count }, (_, i) => shelfEntry(`s${i}`)), ...extra];
const fail = (error: SiteError) => new SiteFailure(error);

function fakeSite(shelf: ShelfItem[], failures: Record<string, SiteError> = {}) {
  return {
    siteShelf: vi.fn(async () => shelf),
    siteShelfAdd: vi.fn(async (slug: string) => {
      if (failures[slug]) throw fail(failures[slug]);
    }),
    siteShelfRemove: vi.fn(async (slug: string) => {
      if (failures[slug]) throw fail(failures[slug]);
    }),
  };
}

describe("the shelf plan", () => {
  test.each<[string, string[], ShelfItem[], Partial<ReturnType<typeof planShelf>>]>([
    ["a full shelf holding x", ["a", live("x"), live("y")], shelfOf(199, [shelfEntry("x")]), { upload: [], overflow: ["y"], localOnly: ["a"], adopt: [] }],
    ["198 items and three new live favourites", [live("p"), live("q"), live("r")], shelfOf(198), { upload: ["p", "q"], overflow: ["r"] }],
    ["a shelf item known to the desktop is adopted", [], [shelfEntry("z", { localId: live("z") }), shelfEntry("w", { localId: "" }), shelfEntry("v", { localId: live("z") })], { adopt: [live("z")] }],
    ["favourites already on the shelf and repeated slugs upload once", [live("x"), live("n"), live("n")], [shelfEntry("x", { localId: live("x") })], { upload: ["n"], adopt: [] }],
  ])("%s", (_name, favorites, shelf, expected) => {
    expect(planShelf(favorites, shelf)).toMatchObject(expected);
  });
});

describe("the merge at sign-in", () => {
  test("uploads, adopts, records the address in lower case and names both counts", async () => {
    const site = fakeSite([shelfEntry("z", { localId: live("z") })]);
    const addFavorites = vi.fn(async (ids: string[]) => ["a", live("x"), ...ids]);
    const result = await mergeAtSignIn("Ada@Example.com", ["a", live("x")], site, addFavorites);
    expect(site.siteShelfAdd.mock.calls).toEqual([["x"]]);
    expect(result).toEqual({ favorites: ["a", live("x"), live("z")], uploaded: 1, adopted: 1, overflow: 0 });
    expect(mergeToasts(result!)).toEqual([{ text: "Synced 2 favourites.", error: false }]);
    expect(readTextList(SIGN_IN_MERGED_KEY)).toEqual(["ada@example.com"]);
    expect(await mergeAtSignIn("ADA@example.COM", [live("new")], site, addFavorites)).toBeNull();
    expect(site.siteShelfAdd).toHaveBeenCalledTimes(1);
  });

  test("a full shelf tells how many stayed on this computer", async () => {
    const result = await mergeAtSignIn("a@b.c", ["a", live("x"), live("y")], fakeSite(shelfOf(199, [shelfEntry("x")])), async (ids) => ids);
    expect(mergeToasts(result!)).toEqual([{ text: "Your quvskills.com shelf is full: 1 favourite stayed on this computer.", error: true }]);
  });

  test("refused slugs are skipped; an offline add ends the merge and records nothing", async () => {
    const skipped = fakeSite([], { x: { kind: "conflict", code: "var" } });
    expect(await mergeAtSignIn("a@b.c", [live("x"), live("y")], skipped, async (ids) => ids)).toMatchObject({ uploaded: 1 });
    window.localStorage.clear();
    const offline = fakeSite([], { y: { kind: "offline" } });
    await expect(mergeAtSignIn("a@b.c", [live("x"), live("y"), live("w")], offline, async (ids) => ids)).rejects.toBeInstanceOf(SiteFailure);
    expect(offline.siteShelfAdd.mock.calls).toEqual([["x"], ["y"]]);
    expect(readTextList(SIGN_IN_MERGED_KEY)).toEqual([]);
  });

  test("only the last 20 addresses are kept; a stored value that is not a list of texts reads as empty", async () => {
    window.localStorage.setItem(SIGN_IN_MERGED_KEY, JSON.stringify(Array.from({ length: 20 }, (_, i) => `u${i}@x`)));
    await mergeAtSignIn("new@x", [], fakeSite([]), async (ids) => ids);
    const list = readTextList(SIGN_IN_MERGED_KEY);
    expect(list).toHaveLength(20);
    expect(list.at(-1)).toBe("new@x");
    expect(list[0]).toBe("u1@x");
    window.localStorage.setItem(SIGN_IN_MERGED_KEY, '[1,"a"]');
    expect(readTextList(SIGN_IN_MERGED_KEY)).toEqual([]);
  });
});

describe("mirroring a toggle", () => {
  test.each<[string, SiteError | undefined, boolean, string | null]>([
    ["a new favourite is added to the shelf", undefined, false, null],
    ["a removed one is taken off", undefined, true, null],
    ["offline keeps the local change", { kind: "offline" }, false, null],
    ["a signed-out site keeps it too", { kind: "unauthenticated" }, true, null],
    ["a full shelf undoes it", { kind: "conflict", code: "raf-dolu" }, false, "conflict"],
  ])("%s", async (_name, failure, wasFavorite, undone) => {
    const site = fakeSite([], failure ? { [live("x")]: failure } : {});
    const error = await mirrorToggle(live("x"), wasFavorite, site);
    expect(error?.kind ?? null).toBe(undone);
    expect((wasFavorite ? site.siteShelfRemove : site.siteShelfAdd).mock.calls).toEqual([[live("x")]]);
  });
});

describe("the dashboard merge", () => {
  test("records the address as given once every upload was tried", async () => {
    const site = fakeSite([], { y: { kind: "validation" } });
    expect(await dashboardMerge("Ada@x", [live("x"), live("y")], [], site)).toBe(true);
    expect(readTextList(DASHBOARD_MERGED_KEY)).toEqual(["Ada@x"]);
    expect(await dashboardMerge("Ada@x", [live("z")], [], site)).toBe(false);
  });

  test("a merge stopped offline records nothing, so the next dashboard tries again", async () => {
    const site = fakeSite([], { x: { kind: "offline" } });
    await dashboardMerge("a@x", [live("x"), live("y")], [], site);
    expect(site.siteShelfAdd.mock.calls).toEqual([["x"]]);
    expect(readTextList(DASHBOARD_MERGED_KEY)).toEqual([]);
  });
});
