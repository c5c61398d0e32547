import { afterEach, describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { makeItem, makePickInfo, makeQuery } from "../test/fixtures";
import { BrowserPreview, mergeCatalog, previewEnvelope, previewSearch, registryRecipe, termScore } from "./preview";
import type { CatalogItem } from "../bridge/types";

afterEach(() => localStorage.clear());

function fileFetcher(items: CatalogItem[], status = 200) {
  return vi.fn(async () => ({
    ok: status >= 200 && status < 300,
    status,
    json: async () => ({ generatedAt: "2026-01-01T00:00:00Z", source: "test", items }),
  }));
}

describe("term score", () => {
  const item = makeItem({
    id: "x",
    name: "pdf-tools",
    repo: "acme/docs",
    author: "acme",
    tags: ["documents"],
    description: "Reads scanned forms",
  });
  test.each([
    ["pdf-tools", 100],
    ["pdf", 70],
    ["tools", 50],
    ["docs", 30],
    ["acme", 30],
    ["doc", 30],
    ["documents", 20],
    ["scanned", 8],
    ["cans", 0],
    ["ools", 0],
  ])("%s scores %d", (term, score) => {
    expect(termScore(item, term)).toBe(score);
  });
});

describe("pick texts in the relevance score", () => {
  const plain = (what: string, use: string) => ({ what, use, does: ["stamps"], ask: "ledger" });
  const item = makeItem({
    id: "quv-pick:kit",
    name: "kit",
    pick: makePickInfo({
      id: "kit",
      summary: { en: "alpha", tr: "beta" },
      pitch: { en: "gamma", tr: "delta" },
      about: { en: plain("epsilon", "zeta"), tr: plain("eta", "theta") },
    }),
  });
  // The back end reads the summaries, the Turkish pitch and the Turkish "what".
  test.each([
    ["alpha", 8],
    ["beta", 8],
    ["delta", 8],
    ["eta", 8],
    ["gamma", 0],
    ["epsilon", 0],
    ["theta", 0],
    ["stamps", 0],
    ["ledger", 0],
  ])("%s scores %d", (term, score) => {
    expect(termScore(item, term)).toBe(score);
  });
});

describe("preview search", () => {
  const items = [
    makeItem({ id: "a1", name: "alpha one", repo: "r/a" }),
    makeItem({ id: "a2", name: "alpha two", repo: "r/a" }),
    makeItem({ id: "a3", name: "alpha three", repo: "r/a" }),
    makeItem({ id: "b1", name: "beta one", repo: "r/b", type: "mcp", stars: 5 }),
    makeItem({ id: "c1", name: "gamma", repo: "", author: "solo", stars: 5, install: null }),
  ];

  test("two terms keep only items where both start words", () => {
    const page = previewSearch(items, makeQuery({ search: "Alpha  ONE" }), []);
    expect(page.items.map((i) => i.id)).toEqual(["a1"]);
  });

  test("recommended without terms interleaves sources", () => {
    const page = previewSearch(items, makeQuery(), []);
    expect(page.items.map((i) => i.id)).toEqual(["a1", "b1", "c1", "a2", "a3"]);
  });

  test("stars sort: count, then items with a count, then name", () => {
    const withZero = [...items, makeItem({ id: "z", name: "zero", stars: 0 })];
    const page = previewSearch(withZero, makeQuery({ sort: "stars" }), []);
    expect(page.items.map((i) => i.id)).toEqual(["b1", "c1", "z", "a1", "a3", "a2"]);
  });

  test.each([
    [{ kind: "mcp" }, ["b1"]],
    [{ onlyReady: true, kind: "all", search: "gamma" }, []],
    [{ author: "solo" }, ["c1"]],
    [{ favoritesOnly: true }, ["a2"]],
  ])("filters %o", (overrides, ids) => {
    const page = previewSearch(items, makeQuery(overrides), ["a2"]);
    expect(page.items.map((i) => i.id)).toEqual(ids);
  });

  test("a page beyond the last gives the last page; an empty result page 0", () => {
    expect(previewSearch(items, makeQuery({ pageSize: 2, page: 9 }), []).page).toBe(2);
    const empty = previewSearch(items, makeQuery({ search: "nothing", page: 3 }), []);
    expect(empty).toMatchObject({ items: [], total: 0, page: 0 });
  });
});

describe("catalog merge", () => {
  test("file picks are dropped in favour of the built-in ones", () => {
    const pick = makeItem({ id: "quv-pick:kit", name: "kit" });
    const merged = mergeCatalog([pick], [makeItem({ id: "quv-pick:kit", name: "old" }), makeItem({ id: "b" })]);
    expect(merged.map((i) => [i.id, i.name])).toEqual([
      ["quv-pick:kit", "kit"],
      ["b", "b"],
    ]);
  });

  test.each([
    ["https://clawhub.ai/owner_1/skills/good-slug", { kind: "skill", provider: "clawhub", owner: "owner_1", slug: "good-slug" }],
    ["https://clawhub.ai/owner/skills/bad--slug", undefined],
    ["https://clawhub.ai/owner/skills/-bad", undefined],
    ["https://clawhub.ai/owner/skills/good/extra", undefined],
    ["http://clawhub.ai/owner/skills/good", undefined],
  ])("registry recipe of %s", (source, recipe) => {
    expect(registryRecipe(makeItem({ id: "s", source, install: null }))).toEqual(recipe);
  });
});

describe("BrowserPreview", () => {
  test("loads once; a failed load is retried on the next call", async () => {
    const fetcher = fileFetcher([], 503);
    const preview = new BrowserPreview(fetcher, []);
    await expect(preview.overview()).rejects.toBe("Catalog could not load (503).");
    LanguageStore.setLanguage("tr");
    await expect(preview.overview()).rejects.toBe("Katalog yüklenemedi (503).");
    expect(fetcher).toHaveBeenCalledTimes(2);
  });

  test("overview counts and agents", async () => {
    const items = [
      makeItem({ id: "a", category: "docs", tags: ["x", "y"], featured: true }),
      makeItem({ id: "b", type: "mcp", category: "docs", tags: ["x"], install: null }),
      makeItem({ id: "c", category: "" }),
    ];
    const preview = new BrowserPreview(fileFetcher(items), []);
    const overview = await preview.overview();
    expect(overview).toMatchObject({ total: 3, skills: 2, mcp: 1, installable: 2, source: "Browser preview catalog" });
    expect(overview.categories).toEqual([["docs", 2]]);
    expect(overview.tags).toEqual([
      ["x", 2],
      ["y", 1],
    ]);
    expect(overview.featured.map((i) => i.id)).toEqual(["a"]);
    expect(overview.agents).toHaveLength(7);
    expect(overview.agents[1]).toMatchObject({ id: "claude", name: "Claude Code", detected: false, command: "claude" });
  });

  test("favourites toggle and persist; a failed write keeps the list", async () => {
    const preview = new BrowserPreview(fileFetcher([]), []);
    expect(await preview.toggleFavorite("a")).toEqual(["a"]);
    expect(await preview.toggleFavorite("b")).toEqual(["a", "b"]);
    expect(await preview.toggleFavorite("a")).toEqual(["b"]);
    expect(JSON.parse(localStorage.getItem("quv-preview-favorites")!)).toEqual(["b"]);
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new Error("full");
    };
    try {
      await expect(preview.toggleFavorite("c")).rejects.toBe("Could not save favorites. Try again.");
      await expect(preview.savePreferences({ theme: "dark", layout: "grid", target: "" })).rejects.toBe(
        "Could not save preferences in this browser.",
      );
    } finally {
      Storage.prototype.setItem = original;
    }
    expect((await preview.overview()).favorites).toEqual(["b"]);
  });

  test("stored records are read leniently", async () => {
    localStorage.setItem("quv-preview-favorites", JSON.stringify(["a", 3, null, "b"]));
    localStorage.setItem("quv-preview-preferences", JSON.stringify({ theme: "Dark", layout: "list", target: 4 }));
    const overview = await new BrowserPreview(fileFetcher([]), []).overview();
    expect(overview.favorites).toEqual(["a", "b"]);
    expect(overview.preferences).toEqual({ theme: "system", layout: "list", target: "" });
  });
});

describe("preview source envelope", () => {
  const mcp = makeItem({
    id: "m",
    type: "mcp",
    source: "https://registry.example/m",
    install: { kind: "mcp", config: { type: "http", url: "https://m.example/mcp" } },
  });
  test("external lists the remote", () => {
    const envelope = previewEnvelope(mcp, "external", "", 5_000);
    expect(envelope).toMatchObject({ fetchedAt: 5, stale: false });
    expect(envelope.warning).toBe("Browser preview. Live GitHub content loads in the desktop app.");
    expect(envelope.data).toMatchObject({ kind: "registry", remotes: [{ type: "streamable-http", url: "https://m.example/mcp" }] });
  });

  test("overview without a pinned revision", () => {
    expect(previewEnvelope(mcp, "overview", "").data).toMatchObject({ revision: "0".repeat(40), pinned: false, root: "" });
  });

  test("files and readme", () => {
    const skill = makeItem({ id: "s", name: "Writer", install: { kind: "skill", directory: "skills/w", revision: "b".repeat(40) } });
    expect(previewEnvelope(skill, "files", "").data).toEqual([
      { name: "SKILL.md", path: "skills/w/SKILL.md", type: "file", size: 0, url: skill.source },
    ]);
    const readme = previewEnvelope(skill, "repo-readme", "").data as { text: string; path: string };
    expect(readme.path).toBe("README.md");
    expect(readme.text.startsWith("# Writer")).toBe(true);
    expect(previewEnvelope(skill, "commits", "").data).toEqual([]);
  });
});
