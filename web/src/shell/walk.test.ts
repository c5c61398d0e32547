import { describe, expect, it } from "vitest";
import { planWalk, snapToDevice, walkPosition, walkSafetyMs, walkSteps } from "./walk";

describe("the dock figure's walk", () => {
  it.each([
    [10, 5],
    [140, 5],
    [168, 6],
    [300, 11],
    [1000, 12],
  ])("over %s pixels takes %s steps", (distance, steps) => {
    expect(walkSteps(distance)).toBe(steps);
  });

  const moving = { first: false, reducedMotion: false, hidden: false };
  it.each([
    ["the first time", 0, 200, { ...moving, first: true }],
    ["under reduced motion", 0, 200, { ...moving, reducedMotion: true }],
    ["while the page is hidden", 0, 200, { ...moving, hidden: true }],
    ["for less than a pixel", 100, 100.5, moving],
  ])("jumps %s", (_name, from, to, context) => {
    expect(planWalk(from, to, context)).toEqual({ kind: "jump", to });
  });

  it("walks left or right, eased out, ending on the target", () => {
    const walk = planWalk(300, 20, moving);
    expect(walk).toEqual({ kind: "walk", from: 300, to: 20, steps: 10, facing: "left" });
    if (walk.kind !== "walk") return;
    const positions = Array.from({ length: walk.steps }, (_, i) => walkPosition(walk, i + 1, 1));
    expect(positions.at(-1)).toBe(20);
    expect(positions[0]).toBe(Math.round(300 - 280 * (1 - 0.9 ** 3)));
    expect(300 - positions[0]).toBeGreaterThan(positions[8] - positions[9]);
    expect(walkSafetyMs(walk.steps)).toBe(540);
  });

  it("keeps positions on whole device pixels", () => {
    expect(snapToDevice(10.3, 2)).toBe(10.5);
    expect(snapToDevice(10.4, 1.5)).toBeCloseTo(10 + 2 / 3, 10);
  });
});
