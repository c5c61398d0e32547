/** The dotted headline's dots: laid out from a drawn phrase, then moved by a spring, the pointer and a shine band. */

export type Dot = {
  homeX: number;
  homeY: number;
  x: number;
  y: number;
  vx: number;
  vy: number;
  radius: number;
  tone: 0 | 1 | 2 | 3;
  delay: number;
};

export type AlphaAt = (x: number, y: number) => number;

/** The grid step for a font size: never finer than 4 pixels. */
export function dotStep(fontSize: number): number {
  return Math.max(4, Math.round(fontSize / 13));
}

/** One dot per grid point where the drawn phrase is at least half opaque, scattered below its home. */
export function layoutDots(alphaAt: AlphaAt, width: number, height: number, fontSize: number): Dot[] {
  const d = dotStep(fontSize);
  const dots: Dot[] = [];
  for (let y = d / 2; y < height; y += d) {
    for (let x = d / 2; x < width; x += d) {
      if (alphaAt(Math.floor(x), Math.floor(y)) < 128) continue;
      const gx = Math.floor(x);
      const gy = Math.floor(y);
      dots.push({
        homeX: x,
        homeY: y,
        x: x + (((17 * gx) % 41) - 20),
        y: y + 1.6 * fontSize + ((13 * gy) % 29),
        vx: 0,
        vy: 0,
        radius: 0.47 * d * (0.84 + (0.24 * ((7 * gx + 13 * gy) % 9)) / 9),
        tone: Math.min(3, Math.floor((((31 * gx + 17 * gy) % 97) / 97) * 4)) as Dot["tone"],
        delay: (520 * x) / width + 18 * ((13 * gx + 7 * gy) % 11),
      });
    }
  }
  return dots;
}

export type Pointer = { x: number; y: number; vx: number; vy: number; movedAt: number };

const FADE_MS = 260;
const POINTER_MEMORY_MS = 1200;
const SHINE_MS = 1300;
const SHINE_EVERY_MS = 5200;

/** How visible a dot is at a time since the start: nothing before its delay, full after the fade. */
export function dotOpacity(dot: Dot, elapsed: number): number {
  return Math.min(1, Math.max(0, (elapsed - dot.delay) / FADE_MS));
}

/**
 * Advances every dot by `frames` 60-Hz frames (capped at 3): a spring toward home, damping, and a push
 * away from a pointer that moved within the last 1.2 s.
 */
export function stepDots(dots: Dot[], frames: number, elapsed: number, fontSize: number, pointer: Pointer | null, now: number): void {
  const f = Math.min(3, Math.max(0, frames));
  const damping = Math.pow(0.86, f);
  const reach = Math.max(80, 1.5 * fontSize);
  const pushing = pointer !== null && now - pointer.movedAt <= POINTER_MEMORY_MS;
  for (const dot of dots) {
    if (elapsed < dot.delay) continue;
    dot.vx += (dot.homeX - dot.x) * 0.06 * f;
    dot.vy += (dot.homeY - dot.y) * 0.06 * f;
    if (pushing) {
      const dx = dot.x - pointer.x;
      const dy = dot.y - pointer.y;
      const distance = Math.hypot(dx, dy);
      if (distance < reach && distance > 0) {
        const strength = 7 * (1 - distance / reach) ** 2;
        dot.vx += (dx / distance) * strength + 0.18 * pointer.vx * strength;
        dot.vy += (dy / distance) * strength + 0.18 * pointer.vy * strength;
      }
    }
    dot.vx *= damping;
    dot.vy *= damping;
    dot.x += dot.vx * f;
    dot.y += dot.vy * f;
  }
}

/** The shine band's centre at a time, or null between sweeps; it crosses `width` plus its own width. */
export function shineCentre(elapsed: number, width: number, fontSize: number): number | null {
  const phase = elapsed % SHINE_EVERY_MS;
  if (phase > SHINE_MS) return null;
  const band = 1.2 * fontSize;
  return -band / 2 + (phase / SHINE_MS) * (width + band);
}

/** How far a dot may sit from home, and how fast it may still move, in pixels, to count as settled. */
const REST_DISTANCE = 0.05;
const REST_SPEED = 0.01;

/**
 * The wait before the dots next need a frame: 0 while any dot fades, travels or is pushed, or the shine sweeps;
 * once all rest, the time until the next sweep starts, since nothing changes before it or a pointer moves.
 */
export function restingFor(dots: Dot[], elapsed: number, pointer: Pointer | null, now: number): number {
  if (pointer !== null && now - pointer.movedAt <= POINTER_MEMORY_MS) return 0;
  const phase = elapsed % SHINE_EVERY_MS;
  if (phase <= SHINE_MS) return 0;
  const settled = (dot: Dot) =>
    elapsed >= dot.delay + FADE_MS &&
    Math.abs(dot.x - dot.homeX) <= REST_DISTANCE &&
    Math.abs(dot.y - dot.homeY) <= REST_DISTANCE &&
    Math.abs(dot.vx) <= REST_SPEED &&
    Math.abs(dot.vy) <= REST_SPEED;
  return dots.every(settled) ? SHINE_EVERY_MS - phase : 0;
}

/** Whether a dot sits in the shine band (it then takes the highlight tone and rises 1.5 pixels). */
export function inShine(dot: Dot, centre: number | null, fontSize: number): boolean {
  return centre !== null && Math.abs(dot.homeX - centre) <= 0.6 * fontSize;
}
