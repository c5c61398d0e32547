/** How the dock's figure gets from where it stands to a new target. */

export const WALK_STEP_MS = 42;

export type Walk = { kind: "jump"; to: number } | { kind: "walk"; from: number; to: number; steps: number; facing: "left" | "right" };

export type WalkContext = { first: boolean; reducedMotion: boolean; hidden: boolean };

export function walkSteps(distance: number): number {
  return Math.min(12, Math.max(5, Math.round(distance / 28)));
}

export function planWalk(from: number, to: number, context: WalkContext): Walk {
  const distance = Math.abs(to - from);
  if (distance < 1 || context.first || context.reducedMotion || context.hidden) return { kind: "jump", to };
  return { kind: "walk", from, to, steps: walkSteps(distance), facing: to < from ? "left" : "right" };
}

export function easeOutCubic(t: number): number {
  return 1 - (1 - t) ** 3;
}

/** The position after `step` of `steps`, on whole device pixels. */
export function walkPosition(walk: { from: number; to: number; steps: number }, step: number, pixelRatio: number): number {
  const t = Math.min(1, step / walk.steps);
  return snapToDevice(walk.from + (walk.to - walk.from) * easeOutCubic(t), pixelRatio);
}

export function snapToDevice(x: number, pixelRatio: number): number {
  const ratio = pixelRatio > 0 ? pixelRatio : 1;
  return Math.round(x * ratio) / ratio;
}

/** A walk ends by itself even when its timers stall. */
export function walkSafetyMs(steps: number): number {
  return steps * WALK_STEP_MS + 120;
}
