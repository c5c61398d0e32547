import { describe, expect, test } from "vitest";
import { dotOpacity, dotStep, inShine, layoutDots, restingFor, shineCentre, stepDots, type Dot } from "./dots";

// A fixed "font": a 40 × 20 block of solid pixels from x 10 to 50, y 5 to 25.
const block = (x: number, y: number) => (x >= 10 && x < 50 && y >= 5 && y < 25 ? 255 : 0);

describe("dotted headline", () => {
  test.each([
    { size: 13, step: 4 },
    { size: 52, step: 4 },
    { size: 65, step: 5 },
    { size: 96, step: 7 },
  ])("font size $size gives a grid of $step", ({ size, step }) => {
    expect(dotStep(size)).toBe(step);
  });

  test("one dot per grid point inside the drawn phrase, at its home", () => {
    const dots = layoutDots(block, 60, 30, 52);
    // grid 4 from 2: x 10,14..46 → 10 columns (10..46); y 6..22 → 5 rows
    expect(dots).toHaveLength(50);
    expect(dots[0]).toMatchObject({ homeX: 10, homeY: 6 });
    for (const dot of dots) {
      expect(dot.radius).toBeGreaterThanOrEqual(0.47 * 4 * 0.84 - 1e-9);
      expect(dot.radius).toBeLessThanOrEqual(0.47 * 4 * 1.08 + 1e-9);
      expect(dot.y).toBeGreaterThan(dot.homeY);
      expect([0, 1, 2, 3]).toContain(dot.tone);
    }
  });

  test("dots fade in after their delay and spring home", () => {
    const dots = layoutDots(block, 60, 30, 52);
    const dot = dots[0];
    expect(dotOpacity(dot, dot.delay)).toBe(0);
    expect(dotOpacity(dot, dot.delay + 130)).toBeCloseTo(0.5);
    for (let i = 0; i < 600; i += 1) stepDots(dots, 1, 10000, 52, null, 0);
    expect(dot.x).toBeCloseTo(dot.homeX, 1);
    expect(dot.y).toBeCloseTo(dot.homeY, 1);
  });

  test("a pointer that moved pushes near dots away; an old one does not", () => {
    const settled = () => {
      const dots = layoutDots(block, 60, 30, 52);
      for (const dot of dots) Object.assign(dot, { x: dot.homeX, y: dot.homeY, vx: 0, vy: 0, delay: 0 });
      return dots;
    };
    const fresh = settled();
    stepDots(fresh, 1, 5000, 52, { x: 30, y: 15, vx: 0, vy: 0, movedAt: 1000 }, 1500);
    expect(fresh.some((dot) => dot.x !== dot.homeX)).toBe(true);
    const stale = settled();
    stepDots(stale, 1, 5000, 52, { x: 30, y: 15, vx: 0, vy: 0, movedAt: 0 }, 1500);
    expect(stale.every((dot) => dot.x === dot.homeX)).toBe(true);
  });

  test("the shine band sweeps for 1.3 s every 5.2 s", () => {
    expect(shineCentre(0, 100, 52)).not.toBeNull();
    expect(shineCentre(1400, 100, 52)).toBeNull();
    expect(shineCentre(5200 + 650, 100, 52)).toBeCloseTo(50);
    const [dot] = layoutDots(block, 60, 30, 52);
    expect(inShine(dot, dot.homeX, 52)).toBe(true);
    expect(inShine(dot, null, 52)).toBe(false);
  });

  // Dots at home, faded in, still; `change` disturbs them.
  const resting = (change: (dots: Dot[]) => void = () => {}) => {
    const dots = layoutDots(block, 60, 30, 52);
    for (const dot of dots) Object.assign(dot, { x: dot.homeX, y: dot.homeY, vx: 0, vy: 0 });
    change(dots);
    return dots;
  };
  test.each([
    { case: "rest between sweeps until the next one starts", dots: resting(), elapsed: 5200 + 2000, pointer: null, wait: 3200 },
    { case: "rest just after a sweep for nearly the whole gap", dots: resting(), elapsed: 5200 + 1301, pointer: null, wait: 3899 },
    { case: "need frames while the shine sweeps", dots: resting(), elapsed: 5200 + 600, pointer: null, wait: 0 },
    { case: "need frames while one dot still travels home", dots: resting((dots) => (dots[7].x += 0.3)), elapsed: 7200, pointer: null, wait: 0 },
    { case: "need frames while one dot still moves", dots: resting((dots) => (dots[7].vy = 0.2)), elapsed: 7200, pointer: null, wait: 0 },
    { case: "need frames while a late dot fades in", dots: resting((dots) => (dots[3].delay = 7100)), elapsed: 7200, pointer: null, wait: 0 },
    { case: "need frames while a pointer that just moved can push", dots: resting(), elapsed: 7200, pointer: { x: 0, y: 0, vx: 0, vy: 0, movedAt: 9000 }, wait: 0 },
    { case: "rest once the pointer is old", dots: resting(), elapsed: 7200, pointer: { x: 0, y: 0, vx: 0, vy: 0, movedAt: 7000 }, wait: 3200 },
  ])("dots $case", ({ dots, elapsed, pointer, wait }) => {
    expect(restingFor(dots, elapsed, pointer, 10_000)).toBe(wait);
  });
});
