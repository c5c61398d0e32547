import { describe, expect, it } from "vitest";
import { detailsChange, detailsFrom, detailsProblems, visibilityNotice, type DetailsValues } from "./details";

const start: DetailsValues = detailsFrom({
  name: "Ada Club",
  about: "About us",
  rules: "Be kind",
  category: "kod",
  agents: ["claude", "codex"],
  visibility: "acik",
  slow: 0,
});

describe("detailsChange", () => {
  it.each([
    { name: "only the rules", edit: { rules: "Be kind and brief" }, owner: true, change: { rules: "Be kind and brief" } },
    { name: "nothing", edit: {}, owner: true, change: {} },
    { name: "a name equal once cleaned", edit: { name: "  Ada \t Club\u200B " }, owner: true, change: {} },
    { name: "a new name, cleaned", edit: { name: " Ada   Club  Two " }, owner: true, change: { name: "Ada Club Two" } },
    { name: "owner fields from a moderator", edit: { name: "Other", visibility: "gizli", slow: 30, about: "New" }, owner: false, change: { about: "New" } },
    { name: "owner fields from the owner", edit: { visibility: "gizli", slow: 30 }, owner: true, change: { visibility: "gizli", slow: 30 } },
    { name: "a cleared category", edit: { category: "" }, owner: false, change: { category: null } },
    { name: "agents in another order", edit: { agents: ["codex", "claude"] }, owner: false, change: { agents: ["codex", "claude"] } },
    { name: "about with only invisible characters added", edit: { about: "About us\u00AD" }, owner: false, change: {} },
  ])("$name", ({ edit, owner, change }) => {
    expect(detailsChange(start, { ...start, ...edit }, owner)).toEqual(change);
  });

  it("reads missing texts as empty", () => {
    expect(detailsFrom({ name: "X" })).toEqual({ name: "X", about: "", rules: "", category: "", agents: [], visibility: "acik", slow: 0 });
  });
});

describe("detailsProblems", () => {
  it.each([
    { edit: {}, problems: {} },
    { edit: { name: " \u200B " }, problems: { name: "This field is required." } },
    { edit: { name: "ab" }, problems: { name: "At least 3 characters." } },
    { edit: { name: "n".repeat(61) }, problems: { name: "At most 60 characters." } },
    { edit: { name: "😀".repeat(30) }, problems: {} },
    { edit: { name: "😀".repeat(31) }, problems: { name: "At most 60 characters." } },
    { edit: { about: "a".repeat(501) }, problems: { about: "At most 500 characters." } },
    { edit: { rules: "r".repeat(2001) }, problems: { rules: "At most 2000 characters." } },
    { edit: { agents: ["claude", "claude"] }, problems: { agents: "This value is not accepted." } },
    { edit: { agents: ["not-an-agent"] }, problems: { agents: "This value is not accepted." } },
    { edit: { agents: ["claude", "codex", "cursor", "opencode", "gemini", "pi", "grok"] }, problems: { agents: "At most 6 agents." } },
    { edit: { category: "unknown" }, problems: { category: "This value is not accepted." } },
    { edit: { visibility: "public" }, problems: { visibility: "This value is not accepted." } },
    { edit: { slow: 15 }, problems: { slow: "This value is not accepted." } },
  ])("$edit", ({ edit, problems }) => {
    expect(detailsProblems({ ...start, ...edit })).toEqual(problems);
  });
});

describe("visibilityNotice", () => {
  it.each([
    ["acik", "acik", null],
    ["acik", "gizli", "The community leaves the directory. Only members and invited people will see it."],
    ["acik", "onayli", "New people will need a moderator’s approval to join."],
    ["gizli", "acik", "The community appears in the directory and anyone can join."],
    ["onayli", "acik", "Anyone can join without approval. Pending requests stay until you handle them."],
  ])("%s to %s", (from, to, notice) => expect(visibilityNotice(from, to)).toBe(notice));
});
