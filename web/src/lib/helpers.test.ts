import { afterEach, describe, expect, test, vi } from "vitest";
import { makeItem, makePickInfo } from "../test/fixtures";
import { detectedAgent, itemDescription } from "./itemDescription";
import { saveQueue } from "./saveQueue";
import { readJson, writeJson } from "./storage";
import type { Agent } from "../bridge/types";
import catalogText from "../../../data/catalog.json?raw";
import summaries from "../../../data/editorial-summaries.json";

afterEach(() => localStorage.clear());

describe("itemDescription", () => {
  const editorial = makeItem({ id: "e", name: "pdf", repo: "anthropics/skills", description: "Reads PDF files." });
  const pick = makeItem({
    ...editorial,
    id: "quv-pick:csv-cleaner",
    pick: makePickInfo({
      id: "csv-cleaner",
      about: { en: { what: "", use: "", does: [], ask: "" }, tr: { what: "Seçkiden açıklama.", use: "", does: [], ask: "" } },
    }),
  });

  test.each([
    ["tr", pick, "Seçkiden açıklama."],
    ["tr", editorial, "PDF dosyalarından metin ve tablo çıkarır, formları doldurur, belgeleri birleştirir ve böler."],
    ["tr", makeItem({ ...editorial, repo: "other/skills" }), "Reads PDF files."],
    ["tr", makeItem({ id: "x", description: "Own." }), "Own."],
    ["en", pick, "Reads PDF files."],
  ] as const)("%s %s", (language, item, text) => {
    expect(itemDescription(item, language)).toBe(text);
  });
});

test("every editorial summary names an item of the shipped catalog and shows for it in Turkish", () => {
  const items = (JSON.parse(catalogText) as { items: { name: string; repo: string; description: string }[] }).items;
  const pairs = Object.entries(summaries).flatMap(([repo, skills]) => Object.keys(skills).map((name) => [repo, name]));
  expect(pairs.length).toBeGreaterThan(0);
  for (const [repo, name] of pairs) {
    const item = items.find((entry) => entry.repo === repo && entry.name === name);
    expect(item, `${repo} ${name}`).toBeDefined();
    const shown = itemDescription(makeItem({ id: "x", name, repo, description: item!.description }), "tr");
    expect(shown).toBe((summaries as Record<string, Record<string, string>>)[repo][name]);
  }
});

test("detectedAgent needs the agent to be detected", () => {
  const agents = [
    { id: "claude", detected: false },
    { id: "codex", detected: true },
  ] as Agent[];
  expect(detectedAgent(agents, "claude")).toBeUndefined();
  expect(detectedAgent(agents, "codex")?.id).toBe("codex");
  expect(detectedAgent(undefined, "codex")).toBeUndefined();
});

describe("saveQueue", () => {
  test("saves run one after another; a failure does not stop the next", async () => {
    let values = { theme: "system", layout: "grid" };
    const order: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const save = vi.fn(async (next: typeof values) => {
      order.push(`start ${next.theme}/${next.layout}`);
      if (next.theme === "dark") {
        await gate;
        throw "disk full";
      }
      return next;
    });
    const enqueue = saveQueue(
      () => values,
      save,
      (saved) => (values = saved),
    );
    const first = enqueue({ theme: "dark" });
    const second = enqueue({ layout: "list" });
    await Promise.resolve();
    expect(order).toEqual(["start dark/grid"]);
    release();
    await expect(first).rejects.toBe("disk full");
    await expect(second).resolves.toEqual({ theme: "system", layout: "list" });
    expect(values).toEqual({ theme: "system", layout: "list" });
  });
});

describe("local storage JSON", () => {
  test("unparsable or missing values give undefined", () => {
    localStorage.setItem("k", "{not json");
    expect(readJson("k")).toBeUndefined();
    expect(readJson("missing")).toBeUndefined();
    expect(writeJson("k", { a: 1 })).toBe(true);
    expect(readJson("k")).toEqual({ a: 1 });
  });

  test("a failed write answers false", () => {
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new Error("quota");
    };
    try {
      expect(writeJson("k", 1)).toBe(false);
    } finally {
      Storage.prototype.setItem = original;
    }
  });
});
