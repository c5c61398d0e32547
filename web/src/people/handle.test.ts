import { describe, expect, it } from "vitest";
import { handleProblem, looksLikeImpersonation } from "./handle";

describe("handles", () => {
  it.each([
    ["@Skill_Maker", null],
    ["  ada_99 ", null],
    ["a__b", "format"],
    ["_ada", "format"],
    ["ab", "format"],
    ["a".repeat(20), null],
    ["a".repeat(21), "format"],
    ["ada-lovelace", "format"],
    ["çağ", "format"],
    ["0fficial", "reserved"],
    ["official", "reserved"],
    ["skill", "reserved"],
    ["claude", "reserved"],
    ["quv_team", "reserved"],
    ["quvteam_x", "reserved"],
    ["staff_ada", "reserved"],
    ["staffing", null],
    ["ada_resm1", "reserved"],
  ])("%j is %s", (handle, problem) => {
    expect(handleProblem(handle)).toBe(problem);
  });

  it.each([
    ["QUV Support", true],
    ["Q.U.V  Destek", true],
    ["Ｏｆｆｉｃｉａｌ Ada", true],
    ["Resmî hesap", true],
    ["Ada Lovelace", false],
    ["unofficial fan", false],
  ])("the name %j looks like impersonation: %s", (name, expected) => {
    expect(looksLikeImpersonation(name)).toBe(expected);
  });
});
