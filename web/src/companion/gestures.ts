import { clampThrow } from "./brain";

/** Pointer gestures on the figure: clicks, holds and throws. */

export const DOUBLE_CLICK_MS = 330;
export const HOLD_MS = 550;
export const DRAG_START_PX = 6;
const SAMPLE_WINDOW_MS = 90;
const REST_BEFORE_RELEASE_MS = 80;

/** A click within 330 ms of the previous one is a trick; any other click a pet. */
export function classifyClick(now: number, previous: number | null): "trick" | "pet" {
  return previous !== null && now - previous <= DOUBLE_CLICK_MS ? "trick" : "pet";
}

export type Sample = { x: number; y: number; t: number };

/** Keeps the samples of the last 90 ms. */
export function keepRecent(samples: Sample[], now: number): Sample[] {
  return samples.filter((s) => now - s.t <= SAMPLE_WINDOW_MS);
}

/** The release speed over the held samples (at least 16 ms apart), 0 when the pointer rested 80 ms before release; limited to ±2,600 px/s. */
export function releaseSpeed(samples: Sample[], releasedAt: number): { vx: number; vy: number } {
  const recent = keepRecent(samples, releasedAt);
  if (recent.length < 2) return { vx: 0, vy: 0 };
  const first = recent[0];
  const last = recent[recent.length - 1];
  if (releasedAt - last.t > REST_BEFORE_RELEASE_MS) return { vx: 0, vy: 0 };
  const span = Math.max(16, last.t - first.t);
  return { vx: clampThrow(((last.x - first.x) / span) * 1000), vy: clampThrow(((last.y - first.y) / span) * 1000) };
}
