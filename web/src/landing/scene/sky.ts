import { between, seededRandom } from "../../lib/seededRandom";
import { SKYLINE_HEIGHT } from "./layout";
import { SKY_SEED } from "./world";

export type Sky = {
  stars: { x: number; y: number; phase: number }[];
  clouds: { x: number; y: number; width: number; speed: number }[];
  buildings: { x: number; width: number; height: number }[];
};

/** The sky and skyline: fixed by their own seed, so every start shows the same night. */
export function createSky(width: number, ground: number): Sky {
  const random = seededRandom(SKY_SEED);
  const stars = Array.from({ length: Math.round(width / 9) }, () => ({ x: between(random, 0, width), y: between(random, 2, ground * 0.55), phase: between(random, 0, 6.283) }));
  const clouds = Array.from({ length: 4 }, () => ({ x: between(random, 0, width), y: between(random, 6, ground * 0.35), width: between(random, 14, 28), speed: between(random, 1.5, 4) }));
  const buildings: Sky["buildings"] = [];
  for (let x = 0; x < width; ) {
    const w = Math.round(between(random, 8, 18));
    buildings.push({ x, width: w, height: Math.round(between(random, 10, SKYLINE_HEIGHT)) });
    x += w + Math.round(between(random, 0, 3));
  }
  return { stars, clouds, buildings };
}

/** When the next bird and shooting star appear, in scene milliseconds. */
export function nextBird(random: () => number, now: number): number {
  return now + between(random, 11000, 19000);
}

export function nextShootingStar(random: () => number, now: number): number {
  return now + between(random, 8000, 15000);
}
