import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { KNOWN_AGENT_IDS } from "../desktop/agents";
import { LanguageStore } from "../i18n/language";
import { createDraft, headerFields, updateDraft, type Draft } from "./draft";
import { draftProblems, publishFailure } from "./problems";
import { bodyOf, replaceBody } from "./skillFile";
import { exportDraft, importPicked, readPicked, type Download } from "./transfer";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2026, 11, 13));
});

afterEach(() => {
  vi.useRealTimers();
  window.localStorage.clear();
  LanguageStore.reloadForTests();
});

const SKILL = [
  "---",
  "name: pdf_reader",
  'description: "Reads  PDF\\nfiles."',
  "license: MIT",
  "metadata:",
  "  category: veri",
  "  tags: [PDF, 'Docs', pdf]",
  "  agents: claude, nobody, codex",
  "---",
  "",
  "# PDF helper",
  "",
  "Steps.",
].join("\r\n");

const file = (path: string, text: string | null = "text") => new File(text === null ? [new Uint8Array(2_000_001)] : [text], path.split("/").pop() ?? path);

describe("importing", () => {
  test("a folder: the SKILL.md, one extra file, the picture left out and the hidden folder skipped while reading", async () => {
    const files = [file("a/SKILL.md", SKILL), file("a/ref.md", "ref"), file("a/img.png", "png"), file("a/.git/config", "[core]")];
    const paths = ["a/SKILL.md", "a/ref.md", "a/img.png", "a/.git/config"];
    files.forEach((picked, index) => Object.defineProperty(picked, "webkitRelativePath", { value: paths[index] }));
    const picked = await readPicked(files);
    expect(picked.map((entry) => entry.path)).toEqual(["a/SKILL.md", "a/ref.md", "a/img.png"]);
    const result = importPicked(picked);
    if (!result.ok) throw new Error(result.message);
    expect(result.leftOut).toBe(1);
    expect(result.message).toBe("Imported. 1 file was left out (hidden, not text, or a second SKILL.md).");
    expect(result.draft.files.map((extra) => [extra.path, extra.content])).toEqual([["ref.md", "ref"]]);
    expect(result.draft).toMatchObject({
      title: "PDF helper",
      slug: "pdf-reader",
      slugEdited: true,
      summary: "Reads PDF files.",
      category: "veri",
      tags: ["pdf", "docs"],
      agents: ["claude", "codex"],
      source: "write",
    });
    expect(result.draft.skill).toContain("license: MIT");
    expect(result.draft.skill).toContain("name: pdf-reader");
    expect(result.draft.skill).not.toContain("\r");
    expect(bodyOf(result.draft.skill)).toBe("# PDF helper\n\nSteps.");
  });

  test("files too big to read count as not text", async () => {
    const [picked] = await readPicked([file("big.md", null)]);
    expect(picked.text).toBeNull();
  });

  test.each<[string, { path: string; text: string | null }[], string | Partial<Draft>, number?]>([
    ["nothing", [], "Nothing could be read from what you chose."],
    ["only an empty path", [{ path: "", text: "x" }], "Nothing could be read from what you chose."],
    ["two loose files", [{ path: "a.md", text: "x" }, { path: "b.md", text: "y" }], "No SKILL.md file was found there. Choose the file itself or the folder that holds it."],
    ["a lone picture", [{ path: "a.png", text: "x" }], "No SKILL.md file was found there. Choose the file itself or the folder that holds it."],
    ["a lone text file", [{ path: "\\notes\\guide.txt", text: "# Guide\n\nBody" }], { title: "Guide", slug: "guide", slugEdited: false, agents: [...KNOWN_AGENT_IDS] }],
    [
      "the shallowest SKILL.md wins; a second one, a NUL file and a hidden path are left out",
      [
        { path: "x/deep/SKILL.md", text: "# Deep" },
        { path: "x/skill.md", text: "---\nname: top-skill\n---\n" },
        { path: "x/bin.dat", text: "a\u0000b" },
        { path: "x/.env", text: "A=1" },
        { path: "x/docs/use.md", text: "use" },
      ],
      { title: "Top skill", slug: "top-skill", slugEdited: false, files: [expect.objectContaining({ path: "docs/use.md" })] as Draft["files"] },
      3,
    ],
  ])("%s", (_name, picked, expected, leftOut) => {
    const result = importPicked(picked);
    if (typeof expected === "string") {
      expect(result.ok ? "imported" : result.message).toBe(expected);
      return;
    }
    if (!result.ok) throw new Error(result.message);
    expect(result.draft).toMatchObject(expected);
    expect(result.leftOut).toBe(leftOut ?? 0);
  });

  test("a name over 60 characters falls back to the front matter name", () => {
    const result = importPicked([{ path: "SKILL.md", text: `---\nname: long_one\n---\n# ${"h".repeat(61)}` }]);
    expect(result.ok && result.draft.title).toBe("Long one");
  });
});

describe("exporting", () => {
  test("SKILL.md first, then each file under its last path segment every 250 ms", () => {
    const saved: Download[] = [];
    const draft = { ...createDraft("write"), slug: "", files: [{ id: "1", path: "docs/a.md", content: "A" }, { id: "2", path: "", content: "B" }] };
    expect(exportDraft(draft, (download) => saved.push(download))).toBe("SKILL.md and 2 files are downloading.");
    expect(saved.map((download) => download.name)).toEqual(["skill-SKILL.md"]);
    vi.advanceTimersByTime(250);
    expect(saved.map((download) => download.name)).toEqual(["skill-SKILL.md", "a.md"]);
    vi.advanceTimersByTime(250);
    expect(saved.map((download) => download.name)).toEqual(["skill-SKILL.md", "a.md", "file.txt"]);
    expect(saved[0].type).toBe("text/markdown;charset=utf-8");
    LanguageStore.setLanguage("tr");
    expect(exportDraft({ ...draft, files: [] }, () => undefined)).toBe("SKILL.md indiriliyor.");
  });
});

const written = (patch: Partial<Draft> = {}): Draft => {
  const draft = updateDraft(createDraft("write"), { title: "PDF tools", summary: "Reads PDF files well." }, true);
  return { ...draft, skill: replaceBody(draft.skill, "# PDF tools\n\nOpen the file, read every page and report what it says.\n", headerFields(draft)), repo: "a/b", ...patch };
};

describe("publish problems", () => {
  test.each<[string, Partial<Draft>, [number, string, string][]]>([
    ["none for a finished draft", {}, []],
    ["an empty name hides the slug problem", { title: " " }, [[1, "title", "Give your skill a name."]]],
    ["a long summary counts its characters", { summary: "s".repeat(205) }, [[1, "summary", "Shorten the description to 200 characters or fewer (it has 205)."]]],
    ["a name without letters asks for letters", { title: "!!!", slug: "" }, [[1, "title", "Use at least 3 letters or numbers in the name."]]],
    ["an edited slug points into Advanced", { slug: "A b", slugEdited: true }, [[1, "slug", "The short name under Advanced needs fixing: Lowercase letters, digits and dashes only."]]],
    ["the example body", { skill: written().skill.replace(/# PDF tools[\s\S]*$/, "") + "# PDF tools\n\n## When to use\n\n- When should the agent reach for this skill?\n\n## Steps\n\n1. First step\n2. Second step\n\n## Example\n\n```\nInput → expected output\n```\n" }, [[2, "skill", "Replace the example text with your own instructions."]]],
    ["the repository comes at step 3 for written drafts", { repo: "x" }, [[3, "repo", "That doesn’t look like a GitHub repository. It should look like github.com/owner/name."]]],
    ["and at step 2 for GitHub drafts", { source: "github", repo: "" }, [[2, "repo", "Paste the link to your public GitHub repository."]]],
    ["a paid draft needs a price, not a repository", { pricing: "paid", price: 5, repo: "" }, [[3, "price", "Choose a price from 10 to 100 credits, in steps of 10."]]],
    [
      "secrets in a file point at the files and name the first two findings",
      { files: [{ id: "1", path: "k.md", content: [["AK", "IA", "Q".repeat(16)].join(""), ["xo", "xp-", "1".repeat(22)].join("")].join(" ") }] },
      [[2, "files", "Remove what looks like a private key or password before publishing (AWS access key · k.md, Slack token · k.md)."]],
    ],
    [
      "too many files",
      { files: Array.from({ length: 41 }, (_, i) => ({ id: `${i}`, path: `f${i}.md`, content: "" })) },
      [[2, "files", "A skill can have up to 40 files. Remove 2 files."]],
    ],
  ])("%s", (_name, patch, expected) => {
    expect(draftProblems(written(patch)).map((problem) => [problem.step, problem.field, problem.message])).toEqual(expected);
  });

  test("a missing header is named only once the name and description pass", () => {
    const headless = written({ skill: "# PDF tools\n\nOpen the file, read every page and report what it says.\n" });
    expect(draftProblems(headless).map((problem) => [problem.field, problem.advanced])).toEqual([["raw", true]]);
    expect(draftProblems({ ...headless, summary: "" }).map((problem) => problem.field)).toEqual(["summary"]);
  });
});

describe("publish failures", () => {
  const finding = (index: number) => ({ label: "AWS access key", path: index === 0 ? "SKILL.md" : `f${index}.md`, line: index + 3 });

  test.each<[string, Parameters<typeof publishFailure>[0], unknown]>([
    ["an ended session", { kind: "unauthenticated" }, { kind: "banner", retry: false, text: "Your session ended. Sign in again to publish; your skill is saved here." }],
    ["an unverified address", { kind: "emailUnverified" }, { kind: "verify" }],
    ["no seller account", { kind: "forbidden", code: "gelistirici" }, { kind: "seller" }],
    ["a rate limit", { kind: "rateLimited", retryAfter: 90 }, { kind: "banner", retry: true, text: "You’ve sent a lot today. Try again in 2 min; your skill is saved here." }],
    ["being offline", { kind: "offline" }, { kind: "banner", retry: true, text: expect.stringContaining("Your skill is saved here.") }],
    ["a price refused", { kind: "validation", field: "price", code: "price" }, { kind: "problems", problems: [expect.objectContaining({ step: 3, field: "price", message: expect.stringMatching(/^Price: /) })] }],
    ["a file code", { kind: "validation", code: "file-too-big" }, { kind: "problems", problems: [expect.objectContaining({ step: 2, field: "files", message: expect.stringMatching(/^Files: /) })] }],
    ["an unknown field", { kind: "validation", field: "colour", code: "x" }, { kind: "banner", retry: false, text: "Check what you entered." }],
    ["no field at all", { kind: "validation" }, { kind: "banner", retry: false, text: "quvskills.com didn’t accept it. Check the details and try again." }],
    ["a missing repository", { kind: "notFound", code: "repo-yok" }, { kind: "problems", problems: [expect.objectContaining({ step: 3, field: "repo" })] }],
    ["a listed repository", { kind: "conflict", code: "var" }, { kind: "problems", problems: [expect.objectContaining({ message: "This repository is already listed on QUV skills." })] }],
    ["too large", { kind: "tooLarge" }, { kind: "problems", problems: [expect.objectContaining({ step: 2, field: "files" })] }],
  ])("%s", (_name, error, expected) => {
    expect(publishFailure(error, written())).toEqual(expected);
  });

  test("a scan with four findings gives three problems, on the instructions or the files", () => {
    const failure = publishFailure({ kind: "validation", code: "tarama", detail: { findings: [0, 1, 2, 3].map(finding) } }, written());
    if (failure.kind !== "problems") throw new Error(failure.kind);
    expect(failure.problems.map((problem) => [problem.step, problem.field])).toEqual([[2, "skill"], [2, "files"], [2, "files"]]);
    expect(failure.problems[0].message).toBe(
      "The safety check found something that looks like a secret (AWS access key) in SKILL.md, line 3. Remove it and publish again.",
    );
  });
});
