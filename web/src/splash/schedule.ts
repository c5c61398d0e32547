import { between, type Random } from "../lib/seededRandom";

/** The splash's timeline, in milliseconds since it appeared. */
export const SCHEDULE = {
  rainStart: 120,
  rainSpread: 460,
  fall: 420,
  resolveAt: 1180,
  resolveFor: 180,
  eyesOpen: 1320,
  lookLeft: 1560,
  lookRight: 1880,
  lookHome: 2220,
  blinkAt: 2420,
  blinkFor: 140,
  crewStart: 1380,
  crewArrive: 2240,
  trackStart: 1200,
  trackEnd: 2520,
  hold: 2640,
  cap: 8000,
  safety: 9500,
} as const;

export const RAIN_SEED = 328172;
export const TRACK_SEGMENTS = 30;
export const STILL_READY_OUT = 900;
export const STILL_FADE = 240;

export type Phase = "in" | "out" | "gone";
export type Eyes = "shut" | "open" | "left" | "right" | "down";

/** Still form: when (since appearing) the splash turns "out", given the time now and whether the workspace is ready. */
export function stillOutAt(now: number, ready: boolean): number {
  return ready ? Math.max(now, STILL_READY_OUT) : SCHEDULE.cap;
}

/** Full motion: whether the frame at `t` is the one where the splash leaves. */
export function leaves(t: number, ready: boolean): boolean {
  return t >= SCHEDULE.hold && (ready || t >= SCHEDULE.cap);
}

/** Where the mark's eyes look at `t`. */
export function eyesAt(t: number): Eyes {
  const s = SCHEDULE;
  if (t < s.eyesOpen) return "shut";
  if (t < s.lookLeft) return "open";
  if (t < s.lookRight) return "left";
  if (t < s.lookHome) return "right";
  if (t < s.blinkAt) return "down";
  if (t < s.blinkAt + s.blinkFor) return "shut";
  return "open";
}

/** How many of the track's segments are lit at `t`: an ease-out fill, only to 86% while not ready. */
export function trackLit(t: number, ready: boolean): number {
  const s = SCHEDULE;
  const progress = Math.min(1, Math.max(0, (t - s.trackStart) / (s.trackEnd - s.trackStart)));
  const eased = 1 - (1 - progress) ** 3;
  return Math.round(TRACK_SEGMENTS * eased * (ready ? 1 : 0.86));
}

/** The one segment that runs along the unfilled part after the hold while not ready, or null. */
export function trackRunner(t: number, ready: boolean): number | null {
  if (ready || t < SCHEDULE.hold) return null;
  const lit = trackLit(t, false);
  const free = TRACK_SEGMENTS - lit;
  return free > 0 ? lit + (Math.floor((t - SCHEDULE.hold) / 90) % free) : null;
}

export type Drop = { x: number; y: number; colour: string; start: number; fall: number; from: number };

/** One drop per mark cell, starting by its column across the mark, falling from above with a little jitter. */
export function makeDrops(cells: { x: number; y: number; colour: string }[], markWidth: number, windowHeight: number, random: Random): Drop[] {
  const s = SCHEDULE;
  return cells.map((cell) => ({
    ...cell,
    start: s.rainStart + (cell.x / Math.max(1, markWidth)) * s.rainSpread + between(random, 0, 170),
    fall: s.fall * between(random, 0.82, 1.18),
    from: windowHeight * between(random, 0.28, 0.68),
  }));
}

/** A drop's vertical offset above its place at `t` (quadratic ease, half a cell higher for its first 70 ms, half-cell steps), or null before it starts. */
export function dropOffset(drop: Drop, t: number, cell: number): number | null {
  if (t < drop.start) return null;
  const progress = Math.min(1, (t - drop.start) / drop.fall);
  const eased = progress * progress;
  let offset = drop.from * (1 - eased);
  if (progress >= 1 && t - drop.start - drop.fall < 70) offset = cell / 2;
  const half = cell / 2;
  return Math.round(offset / half) * half;
}

/** A drop's opacity: full until the mark resolves, then fading as the crisp mark takes its place. */
export function dropOpacity(t: number): number {
  const s = SCHEDULE;
  return 1 - Math.min(1, Math.max(0, (t - s.resolveAt) / s.resolveFor));
}

/** The delay of each dissolving tile, by its distance from the centre, and when the splash is gone after leaving. */
export function tileDelays(columns: number, rows: number, random: Random): { delays: number[]; goneAfter: number } {
  const cx = (columns - 1) / 2;
  const cy = (rows - 1) / 2;
  const far = Math.max(1e-9, Math.hypot(cx, cy));
  const delays: number[] = [];
  for (let y = 0; y < rows; y += 1)
    for (let x = 0; x < columns; x += 1) delays.push((Math.hypot(x - cx, y - cy) / far) * 300 + between(random, 0, 80) + 80);
  return { delays, goneAfter: Math.max(0, ...delays) + 170 };
}

/** A tile's size share at `since` ms after its delay: whole, two thirds, one third, gone. */
export function tileShare(since: number): number {
  if (since < 0) return 1;
  if (since < 45) return 2 / 3;
  if (since < 90) return 1 / 3;
  return 0;
}

export const CREW = ["claude", "gemini", "cursor", "codex", "amp"] as const;

/** Where a crew member stands at `t`, as a share of its walk (0 outside the window, 1 at its place), and its side. */
export function crewProgress(index: number, t: number): { progress: number; fromLeft: boolean } {
  const fromLeft = index < 2;
  const order = fromLeft ? index : index - 2;
  const start = SCHEDULE.crewStart + order * 110 + (fromLeft ? 0 : 150);
  const arrive = SCHEDULE.crewArrive - (fromLeft ? 0 : 40) + (index % 2 ? 60 : 0);
  const progress = Math.min(1, Math.max(0, (t - start) / Math.max(1, arrive - start)));
  return { progress: 1 - (1 - progress) ** 2, fromLeft };
}

/** A crew member's hop height share at `t`: the cheer after the track, then one hop after another while waiting. */
export function crewHop(index: number, t: number, ready: boolean): number {
  const cheer = SCHEDULE.trackEnd + index * 70;
  const hop = (since: number) => (since >= 0 && since < 288 ? Math.sin((since / 288) * Math.PI) : 0);
  const first = hop(t - cheer);
  if (first > 0 || ready || t < SCHEDULE.hold) return first;
  const slot = Math.floor((t - SCHEDULE.hold) / 1600);
  return slot % CREW.length === index ? hop((t - SCHEDULE.hold) % 1600) : 0;
}
