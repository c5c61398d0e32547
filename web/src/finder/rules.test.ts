import { describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { makeItem, makePickInfo } from "../test/fixtures";
import type { FinderAgent, Suggestion, Term } from "../desktop/finderCommands";
import { agents as hostAgents } from "../test/host-answers/finder";
import { accessText, agentLabel, installAction, openingChoice, projectWarning, siteLink, termProblem, withWhys, type InstallFacts } from "./rules";

function agent(id: string, ready: boolean, installed = ready, access: string[] | null = []): FinderAgent {
  return { id, name: id.toUpperCase(), ready, resume: false, installed, access };
}

const terms: Term[] = [
  { q: "stripe payments", type: "any" },
  { q: "postgres", type: "mcp" },
];

describe("term rules", () => {
  it.each([
    ["one character", "a", null, "invalid"],
    ["two characters", "ab", null, null],
    ["forty characters", "a".repeat(40), null, null],
    ["an at sign", "me@home", null, "invalid"],
    ["a colon", "repo:x", null, "invalid"],
    ["a slash", "a/b", null, "invalid"],
    ["a backslash", "a\\b", null, "invalid"],
    ["a semicolon", "a;b", null, "invalid"],
    ["an equals sign", "a=b", null, "invalid"],
    ["only hyphens", "---", null, "invalid"],
    ["letters of another script", "ödeme", null, null],
    ["digits only", "42", null, null],
    ["a case duplicate", "Stripe Payments", null, "invalid"],
    ["the edited term itself in another case", "Stripe Payments", 0, null],
    ["another term while editing", "POSTGRES", 0, "invalid"],
  ])("%s", (_, q, editing, expected) => {
    expect(termProblem(q as string, terms, editing as number | null)).toBe(expected);
  });
});

describe("the option chosen on opening", () => {
  const agents = [agent("codex", false, true), agent("claude", true), agent("gemini", true)];
  it.each([
    ["a stored ready agent", "gemini", undefined, "gemini"],
    ["a stored agent that is not ready, even with others ready", "codex", "claude", "local"],
    ["a stored agent no longer listed", "qwen", undefined, "local"],
    ["nothing stored: the ready target", "", "gemini", "gemini"],
    ["nothing stored, a target that is not ready", "", "codex", "local"],
    ["nothing stored and no target: the first ready agent", "", undefined, "claude"],
  ])("%s", (_, stored, target, expected) => {
    expect(openingChoice(agents, stored as string, target as string | undefined)).toBe(expected);
  });

  it("scans when no agent is ready", () => {
    expect(openingChoice([agent("codex", false, true)], "", undefined)).toBe("local");
    expect(openingChoice([], "", undefined)).toBe("local");
  });
});

describe("agent options", () => {
  it.each([
    [agent("claude", true), "CLAUDE"],
    [agent("codex", false, true), "CODEX · Headless mode unavailable"],
    [agent("gemini", false, false), "GEMINI · CLI missing"],
  ])("labels %o", (finderAgent, label) => {
    expect(agentLabel(finderAgent)).toBe(label);
  });

  it.each([
    ["claude", ["--permission-mode", "dontAsk", "--tools", "Read,Glob,Grep", "--allowedTools", "Read,Glob,Grep", "--disallowedTools", "mcp__*"], "It may only read and search the project’s files; it cannot edit files, run commands or use MCP servers, and asks you nothing."],
    ["codex", ["--sandbox", "read-only"], "It runs in a read-only sandbox: it reads the project but cannot change any file."],
    ["gemini", ["--approval-mode", "plan", "--sandbox"], "It works in plan mode: it reads and plans but changes nothing. It runs inside its sandbox."],
    ["cursor", ["--mode", "ask"], "It works in ask mode: it reads and answers but changes no file."],
    ["cline", ["--plan", "--auto-approve", "false"], "It works in plan mode: it reads and plans but changes nothing. Nothing it does is approved on its own."],
    ["other", ["--strange", "x"], "It runs with these limits: --strange x"],
  ])("tells in words what a run of %s may do", (id, access, text) => {
    expect(accessText(agent(id, true, true, access))).toBe(text);
  });

  it.each([
    ["en", "QUV passes it no permission option: a run may do whatever the agent’s own settings allow.", "QUV never starts this agent: the finder cannot ask it, so it neither reads nor changes anything."],
    [
      "tr",
      "QUV ona hiçbir izin seçeneği vermez: bir çalışma, ajanın kendi ayarlarının izin verdiği her şeyi yapabilir.",
      "QUV bu ajanı hiç başlatmaz: bulucu ona soru soramaz, bu yüzden hiçbir şeyi okumaz ya da değiştirmez.",
    ],
  ] as const)("every one of the host's fifteen agent rows says what a run may do (%s)", (language, unlimited, neverRun) => {
    LanguageStore.setLanguage(language);
    try {
      const said = new Map(hostAgents.map((row) => [row.id, accessText(row)]));
      expect([...said.keys()]).toHaveLength(15);
      for (const [id, text] of said) expect(text, id).not.toBe("");
      // Droid runs with no option of QUV's; the eight the finder only lists never run.
      expect(said.get("droid")).toBe(unlimited);
      expect(["opencode", "antigravity", "goose", "amp", "kimi", "copilot", "kiro", "augment"].map((id) => said.get(id))).toEqual(Array(8).fill(neverRun));
      expect(said.get("codex")).toBe(accessText(agent("codex", true, true, ["--sandbox", "read-only"])));
    } finally {
      LanguageStore.setLanguage("en");
    }
  });

  it("speaks Turkish", () => {
    LanguageStore.setLanguage("tr");
    expect(accessText(agent("codex", true, true, ["--sandbox", "read-only"]))).toBe("Salt okunur bir korumalı alanda çalışır: projeyi okur ama hiçbir dosyayı değiştiremez.");
    LanguageStore.setLanguage("en");
  });

  it("names every agent in the project warning", () => {
    expect(projectWarning("Claude Code")).toBe("Claude Code can start the project’s hooks and MCP servers. Choose a project you trust.");
    expect(projectWarning("Codex")).toContain("Codex can start");
  });
});

describe("reasons of the result's needs", () => {
  const sent: Term[] = [
    { q: "postgres", type: "mcp", why: "stores the orders" },
    { q: "Stripe payments", type: "any", why: "takes the money" },
    { q: "mine", type: "any" },
  ];

  it("maps by position when both lists are as long", () => {
    const needs = [
      { q: "postgresql", type: "mcp", why: "site" },
      { q: "stripe", type: "any", why: "site" },
      { q: "mine", type: "any", why: "site's own" },
    ];
    expect(withWhys(needs, sent).map((need) => need.why)).toEqual(["stores the orders", "takes the money", "site's own"]);
  });

  it("maps by lower-cased phrase otherwise, else keeps the need's own", () => {
    const needs = [
      { q: "stripe payments", type: "any", why: "site" },
      { q: "other", type: "any", why: "site's own" },
    ];
    expect(withWhys(needs, sent).map((need) => need.why)).toEqual(["takes the money", "site's own"]);
  });
});

describe("install button", () => {
  const recipeItem = makeItem({ id: "mcp:tool" });
  const officialItem = makeItem({ id: "quv:pick", install: null, pick: makePickInfo({ id: "pick", setup: [{ agent: "claude", name: "Claude Code", command: "claude mcp add x", note: {} }] }) });
  const bareItem = makeItem({ id: "quv-live:bare", install: null });
  const base: Suggestion = { title: "Tool", type: "mcp", fits: [0], item: recipeItem };
  const facts = (overrides: Partial<InstallFacts> = {}): InstallFacts => ({ destination: "claude", installedOn: () => false, hasJob: () => false, ...overrides });

  it.each<[string, Suggestion, InstallFacts, string | null]>([
    ["a free item with a recipe", base, facts(), "install"],
    ["a priced item", { ...base, price: 900 }, facts(), null],
    ["a free-priced item still has a price", { ...base, price: 0 }, facts(), null],
    ["a product", { ...base, source: "product" }, facts(), null],
    ["an item the app does not know", { ...base, item: null }, facts(), null],
    ["no destination", base, facts({ destination: undefined }), null],
    ["no recipe but a setup list, even empty", { ...base, item: bareItem, setup: [] }, facts(), "install"],
    ["no recipe and no setup list", { ...base, item: bareItem }, facts(), null],
    ["installed on the destination", base, facts({ installedOn: (id, agentId) => id === "mcp:tool" && agentId === "claude" }), "installed"],
    ["an unfinished job there", base, facts({ hasJob: () => true }), "view"],
    ["an official-setup item without destination", { ...base, item: officialItem }, facts({ destination: undefined }), "how"],
    ["a priced official-setup item", { ...base, item: officialItem, price: 500 }, facts(), null],
  ])("%s", (_, suggestion, installFacts, expected) => {
    expect(installAction(suggestion, installFacts)).toBe(expected);
  });
});

describe("site links", () => {
  it.each<[Partial<Suggestion>, string]>([
    [{ slug: "kit tool/x" }, "https://quvskills.com/k/kit%20tool%2Fx"],
    [{ source: "quv", id: "pick&1" }, "https://quvskills.com/skill?id=pick%261"],
    [{ source: "product", id: "p 9" }, "https://quvskills.com/product?id=p%209"],
    [{ source: "github", slug: "kit", id: "g/1" }, "https://quvskills.com/k/kit?id=g%2F1"],
  ])("%o", (fields, url) => {
    expect(siteLink({ title: "t", type: "skill", fits: [], ...fields })).toBe(url);
  });
});
