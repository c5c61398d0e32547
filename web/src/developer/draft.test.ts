import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { KNOWN_AGENT_IDS } from "../desktop/agents";
import { LanguageStore } from "../i18n/language";
import { checkDraft } from "./checks";
import { createDraft, duplicateDraft, headerFields, isBlankDraft, readDraft, updateDraft, type Draft } from "./draft";
import { bodyOf, headerNameAndDescription, rebuildHeader, replaceBody } from "./skillFile";
import { DraftStore, DRAFTS_KEY } from "./store";
import { isExampleBody, templateBody } from "./templates";

const NOW = Date.UTC(2026, 11, 13, 12);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
  window.localStorage.clear();
  LanguageStore.reloadForTests();
});

const fields = { slug: "pdf-tools", summary: 'Reads "PDF" files.', category: "veri", tags: ["pdf"], agents: ["claude", "codex"] };

describe("SKILL.md header", () => {
  test("a new header has name, description as JSON, then metadata", () => {
    expect(rebuildHeader("Body\n", fields)).toBe(
      ["---", "name: pdf-tools", 'description: "Reads \\"PDF\\" files."', "metadata:", "  category: veri", '  tags: "pdf"', '  agents: "claude, codex"', "---", "", "Body\n"].join("\n"),
    );
  });

  test("an empty slug names the skill my-skill; no tags and no agents write no lines", () => {
    const text = rebuildHeader("", { ...fields, slug: "", tags: [], agents: [] });
    expect(text.split("\n").slice(0, 5)).toEqual(["---", "name: my-skill", 'description: "Reads \\"PDF\\" files."', "metadata:", "  category: veri"]);
    expect(text).not.toMatch(/tags|agents/);
  });

  test("keys of its own, like license, survive a rebuild in place; name, description and metadata are rewritten", () => {
    const file = [
      "---",
      "name: old",
      "license: MIT",
      "description: >",
      "  old text",
      "metadata:",
      "  category: kod",
      "  owner: me",
      "allowed-tools:",
      "  - Read",
      "---  ",
      "",
      "",
      "# Body",
    ].join("\r\n");
    const rebuilt = rebuildHeader(file, fields);
    expect(rebuilt).toBe(
      [
        "---",
        "name: pdf-tools",
        'description: "Reads \\"PDF\\" files."',
        "license: MIT",
        "allowed-tools:",
        "  - Read",
        "metadata:",
        "  category: veri",
        '  tags: "pdf"',
        '  agents: "claude, codex"',
        "---",
        "",
        "# Body",
      ].join("\n"),
    );
    expect(rebuildHeader(rebuilt, fields)).toBe(rebuilt);
  });

  test("a description with quotes and collapsed white space reads back equal", () => {
    const summary = 'Says  "hi"\n and \\ leaves';
    const text = rebuildHeader("Body", { ...fields, summary });
    expect(headerNameAndDescription(text)).toEqual({ name: "pdf-tools", description: 'Says "hi" and \\ leaves' });
  });

  test("replacing the body keeps the header byte for byte; a file without one gets a fresh header", () => {
    const file = "---\nname: x\nfoo: 'bar'\n---\nold body\n";
    expect(replaceBody(file, "new body\n", fields)).toBe("---\nname: x\nfoo: 'bar'\n---\n\nnew body\n");
    expect(bodyOf(replaceBody("old", "new", fields))).toBe("new");
    expect(headerNameAndDescription(replaceBody("old", "new", fields)).name).toBe("pdf-tools");
  });
});

describe("examples", () => {
  test.each(["steps", "checklist", "rules"] as const)("the %s example is an example in both languages, with or without the title", (kind) => {
    expect(isExampleBody(templateBody(kind, "tr", ""), "My skill")).toBe(true);
    expect(isExampleBody(templateBody(kind, "en", "My skill").replace(/\n/g, "\r\n") + "\n\n", "My skill")).toBe(true);
    expect(isExampleBody(`${templateBody(kind, "en", "")}More.`, "")).toBe(false);
  });

  test("the steps example in English", () => {
    expect(templateBody("steps", "en", "  PDF  ")).toBe(
      "# PDF\n\n## When to use\n\n- When should the agent reach for this skill?\n\n## Steps\n\n1. First step\n2. Second step\n\n## Example\n\n```\nInput → expected output\n```\n",
    );
  });
});

describe("drafts", () => {
  test("a new draft is free, for all agents, with the steps example under a fresh header", () => {
    const draft = createDraft("write");
    expect(draft).toMatchObject({ title: "", category: "diger", pricing: "free", price: 30, createdAt: NOW, submittedAt: null });
    expect(draft.agents).toEqual(KNOWN_AGENT_IDS);
    expect(bodyOf(draft.skill)).toBe(templateBody("steps", "en", ""));
    expect(isBlankDraft(draft)).toBe(true);
  });

  test("a new title carries the slug and the example heading; an edited slug and a custom heading stay", () => {
    let draft = createDraft("write");
    draft = updateDraft(draft, { title: "Çözüm Ustası!" }, true);
    expect(draft.slug).toBe("cozum-ustasi");
    expect(bodyOf(draft.skill).split("\n")[0]).toBe("# Çözüm Ustası!");
    expect(headerNameAndDescription(draft.skill).name).toBe("cozum-ustasi");
    draft = updateDraft(draft, { slug: "mine", slugEdited: true }, true);
    draft = updateDraft(draft, { title: "Other" }, true);
    expect(draft.slug).toBe("mine");
    expect(bodyOf(draft.skill).split("\n")[0]).toBe("# Other");
    draft = updateDraft(draft, { skill: replaceBody(draft.skill, "# My own heading\n", headerFields(draft)) }, false);
    draft = updateDraft(draft, { title: "Third" }, false);
    expect(bodyOf(draft.skill)).toBe("# My own heading\n");
    draft = updateDraft(draft, { title: "" }, false);
    expect(bodyOf(draft.skill)).toBe("# My own heading\n");
  });

  test("clearing the title puts the default heading back", () => {
    LanguageStore.setLanguage("tr");
    const draft = updateDraft(updateDraft(createDraft("write"), { title: "X" }, false), { title: "" }, false);
    expect(bodyOf(draft.skill).split("\n")[0]).toBe("# Skill adın");
    expect(isBlankDraft(draft)).toBe(true);
  });

  test("a duplicate is a fresh, unsent copy with new file ids", () => {
    const original: Draft = {
      ...updateDraft(createDraft("write"), { title: "t".repeat(58), files: [{ id: "f1", path: "a.md", content: "x" }] }, true),
      submittedAt: NOW - 5,
      productId: "p1",
    };
    vi.setSystemTime(NOW + 1000);
    const copy = duplicateDraft(original);
    expect(copy.id).not.toBe(original.id);
    expect(copy.files[0]).toMatchObject({ path: "a.md", content: "x" });
    expect(copy.files[0].id).not.toBe("f1");
    expect(copy).toMatchObject({ title: `${"t".repeat(58)} c`, submittedAt: null, productId: null, createdAt: NOW + 1000 });
    expect(copy.slug).toBe(`${"t".repeat(40)}`);
    expect(duplicateDraft(createDraft("write")).title).toBe("");
  });

  test.each([
    ["a title", { title: "x" }],
    ["a repository", { repo: "a/b" }],
    ["a file", { files: [{ id: "1", path: "", content: "" }] }],
    ["a sent date", { submittedAt: 1 }],
  ])("a draft with %s is not blank", (_name, patch) => {
    expect(isBlankDraft({ ...createDraft("write"), ...patch })).toBe(false);
  });
});

describe("stored drafts", () => {
  test.each([
    ["not JSON", "{nope"],
    ["an object", '{"id":"x"}'],
    ["null", "null"],
  ])("%s reads as no drafts", (_name, stored) => {
    window.localStorage.setItem(DRAFTS_KEY, stored);
    expect(DraftStore.load()).toEqual([]);
  });

  test("records without an id are dropped and bad fields repaired within the read limits", () => {
    window.localStorage.setItem(
      DRAFTS_KEY,
      JSON.stringify([
        { title: "no id" },
        { id: "" },
        7,
        {
          id: "a",
          title: "t".repeat(300),
          category: "bogus",
          tags: ["1", 2, "3", "4", "5", "6", "7", "8", "9", "10"],
          agents: ["claude", "nobody", 3],
          files: [{ id: "", path: 5, content: "c" }, "junk", { id: "k".repeat(81), path: "p", content: null }],
          pricing: "gold",
          price: "70",
          createdAt: Number.NaN,
          updatedAt: "yesterday",
          submittedAt: "soon",
          source: "disk",
          productId: 42,
        },
      ]),
    );
    const [draft, ...rest] = DraftStore.load();
    expect(rest).toEqual([]);
    expect(draft.title).toHaveLength(200);
    expect(draft).toMatchObject({
      id: "a",
      category: "diger",
      tags: ["1", "3", "4", "5", "6", "7", "8", "9"],
      agents: ["claude"],
      pricing: "free",
      price: 30,
      createdAt: NOW,
      updatedAt: NOW,
      submittedAt: null,
      source: "write",
      productId: null,
      skill: "",
    });
    expect(draft.files.map((file) => [file.path, file.content])).toEqual([["", "c"], ["p", ""]]);
    expect(draft.files.every((file) => file.id.length > 0 && file.id.length <= 80)).toBe(true);
  });

  test("a draft saved and loaded again is the same draft", () => {
    const draft = updateDraft(createDraft("github"), { title: "Saved", repo: "a/b" }, true);
    expect(DraftStore.save([draft])).toBe(true);
    expect(DraftStore.load()).toEqual([draft]);
    expect(readDraft(JSON.parse(JSON.stringify(draft)))).toEqual(draft);
  });

  test("a refused write answers false", () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(DraftStore.save([createDraft("write")])).toBe(false);
    setItem.mockRestore();
  });
});

describe("checks", () => {
  const ready = (): Draft => {
    const draft = updateDraft(createDraft("write"), { title: "PDF tools", summary: "Reads PDF files well.", repo: "a/b" }, true);
    return { ...draft, skill: replaceBody(draft.skill, "# PDF tools\n\nOpen the file, read every page and report what it says.\n", headerFields(draft)) };
  };

  test("a finished draft passes every check", () => {
    expect([...checkDraft(ready()).failing]).toEqual([]);
  });

  test.each<[string, (draft: Draft) => Partial<Draft>, string[]]>([
    ["short title", () => ({ title: "ab" }), ["title"]],
    ["spaces around a title count as nothing", () => ({ title: "  ab  " }), ["title"]],
    ["bad slug", () => ({ slug: "a--b" }), ["slug"]],
    ["long summary", () => ({ summary: "s".repeat(201) }), ["summary"]],
    ["no agents", () => ({ agents: [] }), ["agents"]],
    ["no header", (draft) => ({ skill: bodyOf(draft.skill) }), ["frontmatter"]],
    ["short body", (draft) => ({ skill: replaceBody(draft.skill, "Too short.", headerFields(draft)) }), ["body"]],
    ["bad path", () => ({ files: [{ id: "1", path: "docs/con.txt", content: "" }] }), ["files"]],
    ["a path used twice", () => ({ files: [{ id: "1", path: "a.md", content: "" }, { id: "2", path: " a.md", content: "" }] }), ["files"]],
    ["a file over 100 KB", () => ({ files: [{ id: "1", path: "a.md", content: "é".repeat(50_001) }] }), ["files"]],
    ["41 files", () => ({ files: Array.from({ length: 40 }, (_, i) => ({ id: `${i}`, path: `f${i}.md`, content: "" })) }), ["files"]],
    ["a key in a file", () => ({ files: [{ id: "1", path: "a.md", content: ["AK", "IA", "Z".repeat(16)].join("") }] }), ["secrets"]],
    ["unparsable repository", () => ({ repo: "nope" }), ["repo"]],
    ["paid with a bad price", () => ({ pricing: "paid", price: 35, repo: "" }), ["price"]],
    ["GitHub drafts are free whatever the pricing says", () => ({ source: "github", pricing: "paid", price: 35, repo: "" }), ["repo"]],
  ])("%s", (_name, patch, failing) => {
    const draft = ready();
    expect([...checkDraft({ ...draft, ...patch(draft) }).failing]).toEqual(failing);
  });

  test("all files together over 400 KB", () => {
    const files = Array.from({ length: 5 }, (_, i) => ({ id: `${i}`, path: `f${i}.md`, content: "x".repeat(90_000) }));
    const checks = checkDraft({ ...ready(), files });
    expect(checks.filesFault?.kind).toBe("total");
    expect(checks.totalBytes).toBeGreaterThan(400_000);
  });
});
