import { describe, expect, it } from "vitest";
import type { CatalogItem, SetupStep } from "../bridge/types";
import picksDocument from "../../../data/staff-picks.json";
import { BUILT_IN_PICKS, findPick, localizedText, needsManualSetup, setupTargetName } from "./picks";

const first = BUILT_IN_PICKS.items[0];
const slug = first.pick!.id;

describe("built-in picks", () => {
  it("are the items of the compiled-in document, in its order", () => {
    expect(BUILT_IN_PICKS.items.map((item) => item.id)).toEqual(picksDocument.items.map((item) => item.id));
    expect(Object.keys(BUILT_IN_PICKS)).toEqual(["items"]);
  });

  it.each([slug, `p:${slug}`, `quv-pick:${slug}`, `  ${slug} `])("finds the pick for %j", (key) => {
    expect(findPick(key)?.id).toBe(first.id);
  });

  it.each(["", "   ", "quv-pick:", "p:", undefined, "no-such-pick", slug.toUpperCase()])("finds nothing for %j", (key) => {
    expect(findPick(key)).toBeUndefined();
  });

  it("gives the text of the language", () => {
    const text = { en: "Skill", tr: "Kütüphane" };
    expect(localizedText(text, "en")).toBe("Skill");
    expect(localizedText(text, "tr")).toBe("Kütüphane");
  });

  it("needs manual setup only without a recipe and with setup steps", () => {
    const pick = first.pick!;
    const step: SetupStep = { agent: "claude", name: "Claude Code", command: "/help", note: { en: "", tr: "" } };
    const item = (install: CatalogItem["install"], setup: SetupStep[]): CatalogItem => ({ ...first, install, pick: { ...pick, setup } });
    expect(needsManualSetup(item(null, [step]))).toBe(true);
    expect(needsManualSetup(item(undefined, [step]))).toBe(true);
    expect(needsManualSetup(item(null, []))).toBe(false);
    expect(needsManualSetup(item({ kind: "skill", repo: "a/b" }, [step]))).toBe(false);
    expect(needsManualSetup({ ...first, pick: undefined })).toBe(false);
  });

  it("names a project step's target in both languages and any other by its agent name", () => {
    const step: SetupStep = { agent: "project", name: "Project", command: "npx skills add a/b", note: { en: "", tr: "" } };
    expect(setupTargetName(step, "en")).toBe("Your project");
    expect(setupTargetName(step, "tr")).toBe("Projen");
    expect(setupTargetName({ ...step, agent: "codex", name: "Codex" }, "tr")).toBe("Codex");
  });

  it("ships a project step and a multi-line command", () => {
    const steps = BUILT_IN_PICKS.items.flatMap((item) => item.pick!.setup);
    expect(steps.some((step) => step.agent === "project")).toBe(true);
    expect(steps.some((step) => step.command.includes("\n"))).toBe(true);
  });
});
