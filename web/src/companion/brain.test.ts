import { describe, expect, test } from "vitest";
import { seededRandom } from "../lib/seededRandom";
import { clampThrow, CompanionBrain, findFreeSpot, MOTION, type Environment } from "./brain";
import { classifyClick, releaseSpeed } from "./gestures";
import { LineSpacer } from "./lines";

const size = { halfWidth: 12, height: 24, peekDepth: 8, rows: 24, unit: 2 };

function env(patch: Partial<Environment> = {}): Environment {
  return { width: 1000, floor: 796, pointer: null, pointerMovedAt: -Infinity, hovering: false, reduced: false, blocked: () => 0, ...patch };
}

function settled(environment = env()): CompanionBrain {
  const brain = new CompanionBrain(size, seededRandom(3));
  brain.place(300, environment);
  brain.update(0, environment);
  return brain;
}

/** Runs the brain at 60 frames per second until `until` ms. */
function run(brain: CompanionBrain, from: number, until: number, environment = env()): void {
  for (let t = from; t <= until; t += 1000 / 60) brain.update(t, environment);
}

describe("clicks and throws", () => {
  test.each([
    { gap: 300, second: "trick" },
    { gap: 330, second: "trick" },
    { gap: 400, second: "pet" },
  ])("a second click $gap ms after the first is a $second", ({ gap, second }) => {
    expect(classifyClick(1000, null)).toBe("pet");
    expect(classifyClick(1000 + gap, 1000)).toBe(second);
  });

  test("a trick spins into the air; a pet makes the figure happy", () => {
    const brain = settled();
    run(brain, 0, 500);
    brain.trick(env());
    expect(brain.state).toBe("trick");
    expect(brain.vy).toBe(MOTION.trick);
    const other = settled();
    run(other, 0, 500);
    other.pet(env());
    expect(other.state).toBe("happy");
  });

  test.each([
    [3000, 2600],
    [-3000, -2600],
    [1200, 1200],
  ])("a throw at %i px/s counts as %i", (given, kept) => {
    expect(clampThrow(given)).toBe(kept);
  });

  test("the release speed is measured over the last 90 ms and limited", () => {
    const fast = [
      { x: 0, y: 0, t: 1000 },
      { x: 60, y: 0, t: 1020 },
    ];
    expect(releaseSpeed(fast, 1025).vx).toBe(2600);
    const slow = [
      { x: 0, y: 0, t: 1000 },
      { x: 10, y: 0, t: 1050 },
    ];
    expect(releaseSpeed(slow, 1055).vx).toBeCloseTo(200);
    expect(releaseSpeed(slow, 1200).vx).toBe(0);
  });

  test("a thrown figure flies with its speed clamped", () => {
    const brain = settled();
    run(brain, 0, 200);
    brain.grab(790, env());
    brain.drag(400, 760, env());
    brain.release(3000, 0);
    expect(brain.state).toBe("fall");
    expect(brain.vx).toBe(2600);
  });
});

describe("rest", () => {
  // A floor too narrow to wander on keeps the rest unbroken.
  const narrow = env({ width: 45 });

  test("with the pointer away it sits after 8 s, lies after 15 s more and sleeps 9 s later", () => {
    const brain = settled(narrow);
    const times: Record<string, number> = {};
    for (let t = 0; t <= 40000; t += 1000 / 60) {
      brain.update(t, narrow);
      if (!(brain.state in times)) times[brain.state] = t;
    }
    expect(times.sit).toBeGreaterThanOrEqual(8000);
    expect(times.sit).toBeLessThan(8200);
    expect(times.lie - times.sit).toBeGreaterThanOrEqual(15000);
    expect(times.lie - times.sit).toBeLessThan(15200);
    expect(times.sleep - times.lie).toBeGreaterThanOrEqual(9000);
    expect(times.sleep - times.lie).toBeLessThan(9200);
  });

  test("a pointer moving far from a sleeper wakes it", () => {
    const brain = settled(narrow);
    run(brain, 0, 33000, narrow);
    expect(brain.state).toBe("sleep");
    brain.update(33100, env({ width: 45, pointer: { x: 900, y: 300 }, pointerMovedAt: 33050 }));
    brain.update(33200, env({ width: 45, pointer: { x: 900, y: 300 }, pointerMovedAt: 33150 }));
    expect(["wake", "idle", "walk", "run", "land"]).toContain(brain.state);
  });
});

describe("free spots", () => {
  const blockedBetween = (ranges: [number, number][]) => (x1: number, x2: number) => (ranges.some(([a, b]) => x2 > a && x1 < b) ? 2 : 0) as 0 | 2;

  test.each([
    { name: "nearest free step away from the pointer", x: 300, pointer: 100, ranges: [[280, 320]] as [number, number][], spot: 348 },
    { name: "the other side when the far side is blocked", x: 300, pointer: 100, ranges: [[280, 420]] as [number, number][], spot: 252 },
    { name: "none when everything is blocked", x: 300, pointer: null, ranges: [[0, 1000]] as [number, number][], spot: null },
    { name: "skips spots within the keep-away distance of the pointer", x: 300, pointer: 340, ranges: [[280, 320]] as [number, number][], spot: 228 },
  ])("$name", ({ x, pointer, ranges, spot }) => {
    const environment = env({ pointer: pointer === null ? null : { x: pointer, y: 700 }, blocked: blockedBetween(ranges) });
    expect(findFreeSpot(x, 12, environment, 1, 1, 92)).toBe(spot);
  });

  test("standing on an interactive column, the figure walks to a free spot", () => {
    const blocked = (x1: number, x2: number) => (x2 > 280 && x1 < 320 ? 2 : 0) as 0 | 2;
    const brain = settled(env({ blocked }));
    run(brain, 0, 3000, env({ blocked }));
    expect(brain.x).not.toBe(300);
    expect(blocked(brain.x - 12, brain.x + 12)).toBe(0);
  });
});

describe("lines", () => {
  test.each([
    { first: "event", gap: 5999, second: "event", said: false },
    { first: "event", gap: 6000, second: "event", said: true },
    { first: "event", gap: 59999, second: "view", said: false },
    { first: "view", gap: 60000, second: "view", said: true },
    { first: "view", gap: 6000, second: "event", said: true },
  ] as const)("a $second line $gap ms after a $first line: $said", ({ first, gap, second, said }) => {
    const spacer = new LineSpacer(-100000);
    expect(spacer.take(first, 0)).toBe(true);
    expect(spacer.take(second, gap)).toBe(said);
  });

  test("the page's start counts as the last line", () => {
    const spacer = new LineSpacer(0);
    expect(spacer.take("view", 59000)).toBe(false);
    expect(spacer.take("event", 6000)).toBe(true);
  });
});
