import { describe, expect, test } from "vitest";
import { sceneLayout } from "./layout";
import { CHEER_JUMP_MS, createWorld, figureAt, pressFigure, reactCheer, reactPuzzled, reactTyped, stepWorld, type World } from "./world";

const layout = sceneLayout(1280, 800, 1, 300);

function run(ms: number, world: World = createWorld(layout, layout.pad + 16)): World {
  for (let t = 0; t < ms; t += 16) stepWorld(world, 16);
  return world;
}

function snapshot(world: World) {
  return {
    figures: world.figures.map((f) => [f.id, f.x.toFixed(3), f.activity, f.target, f.emote?.kind ?? null, f.jumpAt]),
    slots: [...world.slots],
    waiting: world.waiting,
    screen: [...world.screen],
  };
}

describe("crew scene", () => {
  test("two starts play the same first seconds", () => {
    const first = [run(1000), run(3000), run(6000)].map(snapshot);
    const second = [run(1000), run(3000), run(6000)].map(snapshot);
    expect(second).toEqual(first);
    // and something actually happens in those seconds
    expect(first[2].figures.some((f, i) => f[1] !== first[0].figures[i][1])).toBe(true);
  });

  test("a step never advances more than 100 ms", () => {
    const world = createWorld(layout, layout.pad + 16);
    stepWorld(world, 5000);
    expect(world.time).toBe(100);
  });

  test.each([
    { gaps: [0, 100], hops: 1 },
    { gaps: [0, 140], hops: 2 },
    { gaps: [0, 50, 50, 50], hops: 2 },
  ])("typing $gaps ms apart makes $hops hop(s)", ({ gaps, hops }) => {
    const world = createWorld(layout, layout.pad + 16);
    for (const gap of gaps) {
      world.time += gap;
      reactTyped(world);
    }
    expect(world.hopTurn).toBe(hops);
    expect(world.figures.find((f) => f.id === "claude")?.jumpAt).not.toBeNull();
  });

  test("a refusal puzzles claude and the crew member nearest the card", () => {
    const world = createWorld(layout, layout.pad + 16);
    reactPuzzled(world);
    const puzzled = world.figures.filter((f) => f.emote?.kind === "?").map((f) => f.id);
    expect(puzzled).toHaveLength(2);
    expect(puzzled[0]).toBe("claude");
  });

  test("the cheer ends after the last jump plus 160 ms", () => {
    const world = run(500);
    const start = world.time;
    const end = reactCheer(world);
    const jumpers = world.figures.filter((f) => f.role !== "sleeper");
    expect(end).toBe(start + 60 * (jumpers.length - 1) + CHEER_JUMP_MS + 160);
    const lastJump = Math.max(...jumpers.map((f) => f.jumpAt ?? 0));
    expect(lastJump + CHEER_JUMP_MS + 160).toBe(end);
  });

  test("a press on a crew figure makes it jump with a heart; the sleeper stirs", () => {
    const world = createWorld(layout, layout.pad + 16);
    const sleeper = world.figures.find((f) => f.role === "sleeper")!;
    const found = figureAt(world, sleeper.x, layout.ground - 4);
    expect(found?.id).toBe(sleeper.id);
    pressFigure(world, sleeper);
    expect(sleeper.activity).toBe("stir");
    const carrier = world.figures.find((f) => f.role === "carrier")!;
    pressFigure(world, carrier);
    expect(carrier.emote?.kind).toBe("heart");
    expect(figureAt(world, world.figures[0].x, layout.ground - 4)?.role).not.toBe("card");
  });

  test("the still scene sits the typist at the desk and the sleeper on the bag", () => {
    const world = createWorld(layout, layout.pad + 16, true);
    expect(world.figures.find((f) => f.role === "typist")).toMatchObject({ activity: "type", x: layout.desk + 8 });
    expect(world.figures.find((f) => f.role === "sleeper")).toMatchObject({ activity: "sleep", x: layout.bag });
  });

  test("boxes reach the shelf over time and never exceed its six slots", () => {
    const world = run(60000);
    expect(world.slots).toHaveLength(6);
    expect(world.waiting).toBeGreaterThanOrEqual(0);
    expect(world.waiting + world.landed.length).toBeLessThanOrEqual(3);
  });
});

describe("scene layout", () => {
  test.each([
    { w: 1280, h: 800, ratio: 1, scale: 3 },
    { w: 680, h: 430, ratio: 2, scale: 5 },
    { w: 400, h: 300, ratio: 1, scale: 2 },
  ])("$w×$h at $ratio: scale $scale", ({ w, h, ratio, scale }) => {
    expect(sceneLayout(w, h, ratio, null).scale).toBe(scale);
  });

  test("the pad keeps clear of the bag and follows the card", () => {
    const noCard = sceneLayout(1280, 800, 1, null);
    expect(noCard.pad).toBe(Math.max(noCard.bag + 34, Math.round(0.6 * noCard.width)));
    expect(sceneLayout(1280, 800, 1, 400).pad).toBe(384);
    expect(sceneLayout(1280, 800, 1, 10).pad).toBe(noCard.bag + 34);
  });
});
