import { describe, expect, test } from "vitest";
import { buildRig } from "./rig";

const colours = { B: "#f80", E: "#000", L: "#333", M: "#444", A: "#f80", R: "#f80", K: "#a00" };

describe("figure rig", () => {
  test("blocks, legs, arms, eyes, mouth and blush of a simple figure", () => {
    const rig = buildRig({
      rows: ["..........", ".BBBBBBBB.", "ABEBBBBEBR", "ABBBBBBBBR", "ABBBBBBBBR", ".BBBBBBBB.", ".L......M."],
      colours,
      rowScale: 1,
    });
    // trimmed to 10 × 6 letters, each 2 × 2 pixels
    expect([rig.cols, rig.rows]).toEqual([20, 12]);
    expect(rig.legTop).toBe(10);
    expect(rig.legH).toBe(2);
    expect(rig.eyes).toHaveLength(2);
    expect(rig.eyes[0].box).toEqual({ left: 4, top: 2, right: 5, bottom: 3 });
    expect(rig.mouth).toEqual({ x: 8, y: 5, colour: "#f80" });
    expect(rig.blush).not.toBeNull();
    expect(rig.squashRows).not.toContain(5);
    expect(rig.armLift).toBeGreaterThanOrEqual(3);
    expect(rig.armLift).toBeLessThanOrEqual(7);
    expect(rig.canvas).toEqual({ width: 32, height: 23, anchorX: 16, anchorY: 20 });
  });

  test("eyes too close together give no mouth", () => {
    const rig = buildRig({ rows: ["BBBBBB", "BEBEBB", "BBBBBB", "L....M"], colours, rowScale: 1 });
    expect(rig.mouth).toBeNull();
  });

  test("a row scale of 2 doubles the block height", () => {
    const rig = buildRig({ rows: ["BB", "LM"], colours, rowScale: 2 });
    expect([rig.cols, rig.rows]).toEqual([4, 8]);
  });
});
