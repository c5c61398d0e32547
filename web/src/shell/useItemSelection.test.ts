import { renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { Agent } from "../bridge/types";
import { kept, startKeptForTests } from "../restart/kept";
import { overviewFixture } from "../test/fakeServices";
import { useTargets } from "./useItemSelection";

const agent = (id: string, detected = true) => ({ id, name: id, detected }) as Agent;
const overview = overviewFixture({ agents: [agent("claude"), agent("codex")], preferences: { theme: "system", layout: "grid", target: "claude" } });

beforeEach(() => sessionStorage.clear());

describe("the agents ticked for an open tool, on a page the window started again", () => {
  const keptAs = (value: unknown) => {
    sessionStorage.setItem("quv.desktop.kept.sheet.targets", JSON.stringify(value));
    startKeptForTests(true);
    return renderHook(() => useTargets(overview, "deck", "sheet.targets")).result.current[0];
  };

  it("come back as they were ticked", () => {
    expect(keptAs({ key: "deck|claude", targets: ["codex", "claude"] })).toEqual(["codex", "claude"]);
    expect(kept().lostSoFar()).toEqual([]);
  });

  it.each([
    ["a text", "claude"],
    ["an array", ["claude"]],
    ["a key of another kind", { key: 3, targets: ["codex"] }],
    ["agents as a text", { key: "deck|claude", targets: "codex" }],
    ["agents of another kind", { key: "deck|claude", targets: [1] }],
    ["more agents than there are", { key: "deck|claude", targets: Array.from({ length: 100 }, (_, index) => `agent-${index}`) }],
  ])("fall back to the default destination from %s, which is named", (_, value) => {
    expect(keptAs(value)).toEqual(["claude"]);
    expect(kept().lostSoFar()).toEqual(["Install to"]);
  });
});
