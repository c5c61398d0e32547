import type { Random } from "../lib/seededRandom";
import type { SpeechKey } from "./lines";
import { spawn, tickParticles, type Particle } from "./particles";

/** The companion's behaviour: states, goals and physics as plain data, driven by time and the environment. */

export type BrainState =
  | "idle" | "walk" | "run" | "skid" | "turn" | "stand" | "sit" | "lie" | "sleep" | "peek" | "jump"
  | "land" | "fall" | "held" | "wake" | "wave" | "cheer" | "happy" | "trick" | "dizzy" | "recover" | "sad";

export type Environment = {
  width: number;
  floor: number;
  pointer: { x: number; y: number } | null;
  pointerMovedAt: number;
  hovering: boolean;
  reduced: boolean;
  /** How blocked the floor between x1 and x2 is: 0 free, 1 text, 2 interactive. */
  blocked: (x1: number, x2: number) => 0 | 1 | 2;
};

export type Eyes = "open" | "wide" | "closed" | "happy" | "sad" | "dizzy";
export type Pose = {
  bx: number;
  by: number;
  sq: number;
  sw: number;
  lean: number;
  legs: [{ dx: number; dy: number; hide: boolean }, { dx: number; dy: number; hide: boolean }];
  arms: [{ dx: number; dy: number }, { dx: number; dy: number }];
  eyes: Eyes;
  ex: number;
  ey: number;
  mouth: null | "smile" | "o" | "flat";
  blush: boolean;
};

export const REST_STATES: BrainState[] = ["idle", "sit", "lie", "sleep", "peek"];

export const MOTION = {
  margin: 10,
  walk: 92,
  run: 330,
  walkAccel: 650,
  runAccel: 1250,
  skid: 1100,
  steer: 4.2,
  runBeyond: 260,
  startBeyond: 6,
  gravity: 2500,
  hop: 420,
  jump: 560,
  trick: 640,
  keepAway: 92,
  pointerActiveMs: 3200,
  sitAfter: 8000,
  lieAfter: 15000,
  sleepAfter: 9000,
  throwLimit: 2600,
  tickMs: 1000 / 12,
  frameCapMs: 50,
} as const;

const WALK_FRAMES: [number, number, number, number, number, boolean, boolean][] = [
  [1, 0, -1, 0, 0, true, false],
  [1, 0, -1, 0, 1, true, false],
  [0, 0, 0, -1, 0, false, false],
  [-1, 0, 1, -1, -1, false, true],
  [-1, 0, 1, 0, 0, false, true],
  [-1, 0, 1, 0, 1, false, true],
  [0, -1, 0, 0, 0, false, false],
  [1, -1, -1, 0, -1, true, false],
];
const RUN_FRAMES: [number, number, number, number, number, number, number][] = [
  [2, 0, -2, -1, 0, -1, -1],
  [1, -1, -1, -1, -2, -1, -1],
  [-2, -1, 2, 0, 0, -1, -1],
  [-1, -1, 1, -1, -2, -1, -1],
];

export function neutralPose(): Pose {
  return {
    bx: 0,
    by: 0,
    sq: 0,
    sw: 0,
    lean: 0,
    legs: [{ dx: 0, dy: 0, hide: false }, { dx: 0, dy: 0, hide: false }],
    arms: [{ dx: 0, dy: 0 }, { dx: 0, dy: 0 }],
    eyes: "open",
    ex: 0,
    ey: 0,
    mouth: null,
    blush: false,
  };
}

/** The first free spot near x: 1 to 12 steps of 24k, at each distance first on the side away from the pointer. */
export function findFreeSpot(x: number, halfWidth: number, env: Environment, k: number, facing: 1 | -1, keepAway: number): number | null {
  const low = MOTION.margin + halfWidth;
  const high = env.width - MOTION.margin - halfWidth;
  const away: 1 | -1 = env.pointer ? (env.pointer.x <= x ? 1 : -1) : facing;
  for (let step = 1; step <= 12; step += 1) {
    for (const side of [away, -away]) {
      const spot = x + side * step * 24 * k;
      if (spot < low || spot > high) continue;
      if (env.pointer && Math.abs(spot - env.pointer.x) < keepAway) continue;
      if (env.blocked(spot - halfWidth, spot + halfWidth) !== 0) continue;
      return spot;
    }
  }
  return null;
}

/** Limits a throw's speed to the brain's bounds. */
export function clampThrow(speed: number): number {
  return Math.max(-MOTION.throwLimit, Math.min(MOTION.throwLimit, speed));
}

/** Sizes in page pixels; `unit` is the page size of one rig pixel. */
export type BrainSize = { halfWidth: number; height: number; peekDepth: number; rows: number; unit: number };

export class CompanionBrain {
  x = 0;
  /** Height above the floor line. */
  y = 0;
  vx = 0;
  vy = 0;
  facing: 1 | -1 = 1;
  state: BrainState = "idle";
  ticks = 0;
  stateStart = 0;
  goal: number | null = null;
  sink = 0;
  pose: Pose = neutralPose();
  particles: Particle[] = [];
  speech: SpeechKey | null = null;
  poseVersion = 0;
  private next: BrainState | null = null;
  private last = -1;
  private nextTick = 0;
  private now = 0;
  private blinkAt = 0;
  private blinkUntil = 0;
  private petStreakAt = -Infinity;
  private streak = 0;
  private hard = false;
  private bounces = 0;
  private sleptAtPointer: { x: number; y: number } | null = null;
  private lastActiveAt = 0;
  private walkPhase = 0;
  private nextWander = 0;
  private nextFidget = 0;
  private dizzyPending = false;
  private grip = 0;
  private trickFlipped = false;
  private hops = 0;
  private cheerFacing: number | null = null;

  constructor(
    private size: BrainSize,
    private random: Random,
    public k = 1,
  ) {}

  setSize(size: BrainSize, k: number): void {
    this.size = size;
    this.k = k;
  }

  private get keepAway(): number {
    return Math.max(MOTION.keepAway * this.k, this.size.halfWidth + 60 * this.k);
  }

  private bounds(env: Environment): [number, number] {
    const low = MOTION.margin + this.size.halfWidth;
    return [low, Math.max(low, env.width - MOTION.margin - this.size.halfWidth)];
  }

  private enter(state: BrainState, next: BrainState | null = null): void {
    if (this.state !== state) this.poseVersion += 1;
    this.state = state;
    this.ticks = 0;
    this.next = next;
    this.stateStart = this.now;
  }

  private get airborne(): boolean {
    return this.y > 0 || this.vy !== 0 || this.state === "jump" || this.state === "fall" || this.state === "trick";
  }

  private say(key: SpeechKey, chance = 1): void {
    if (chance >= 1 || this.random() < chance) this.speech = key;
  }

  /** Places the figure at x, sunk fully below the edge; it rises on the first frames. */
  place(x: number, env: Environment): void {
    const [low, high] = this.bounds(env);
    this.x = Math.min(high, Math.max(low, x));
    this.sink = this.size.rows + 10 * this.size.unit;
    this.enter("idle");
  }

  /** A click on the figure. */
  pet(env: Environment): void {
    if (this.state === "held" || this.airborne) return;
    if (env.reduced) {
      this.enter("happy", "idle");
      return;
    }
    if (this.state === "sleep" || this.state === "lie") return this.wake();
    const inStreak = this.now - this.petStreakAt < 2200;
    this.streak = inStreak ? this.streak + 1 : 1;
    this.petStreakAt = this.now;
    this.enter("happy", "idle");
    spawn(this.particles, "heart", 0, -this.size.height - 4, { pinned: true });
    this.vy = MOTION.hop * 0.55 * this.k;
    if (this.streak === 1) this.say("pet", 0.35);
  }

  /** A double click: a spin jump. */
  trick(env: Environment): void {
    if (this.airborne || this.state === "held" || env.reduced) return;
    this.enter("trick", "idle");
    this.trickFlipped = false;
    this.vy = MOTION.trick * this.k;
    this.say("trick", 0.4);
  }

  /** After an install: face the centre and hop twice. */
  cheer(centre: number, env: Environment): void {
    if (this.state === "held" || this.state === "fall") return;
    this.say("cheer");
    if (env.reduced) {
      this.enter("happy", "idle");
      return;
    }
    this.facing = centre >= this.x ? 1 : -1;
    this.cheerFacing = this.facing;
    this.hops = 2;
    this.enter("cheer", "idle");
    this.vy = MOTION.hop * 1.05 * this.k;
    for (let i = 0; i < 2; i += 1) spawn(this.particles, "sparkle", (i ? 1 : -1) * this.size.halfWidth, -this.size.height, { vx: i ? 1 : -1, vy: -1, pinned: true });
  }

  react(kind: string, env: Environment): void {
    if (this.state === "held" || this.airborne) return;
    if (kind === "success") return this.cheer(env.width / 2, env);
    if (kind === "error") {
      this.enter(env.reduced ? "happy" : "sad", "idle");
      if (!env.reduced) spawn(this.particles, "sweat", this.size.halfWidth, -this.size.height + 2, { pinned: true });
      this.say("error");
      return;
    }
    this.enter(env.reduced ? "happy" : "wave", "idle");
    this.say("hello");
  }

  grab(pointerY: number, env: Environment): void {
    if (env.reduced) return;
    this.enter("held");
    this.goal = null;
    this.vx = 0;
    this.vy = 0;
    const top = env.floor - this.y - this.size.height;
    this.grip = Math.min(this.size.height + 4, Math.max(this.size.height * 0.55, pointerY - top));
  }

  drag(x: number, pointerY: number, env: Environment): void {
    if (this.state !== "held") return;
    const [low, high] = this.bounds(env);
    this.x = Math.min(high, Math.max(low, x));
    const top = pointerY - this.grip;
    this.y = Math.min(this.size.height, Math.max(0, env.floor - (top + this.size.height)));
    this.sink = 0;
    this.poseVersion += 1;
  }

  /** Lets go of a held figure with a measured speed. */
  release(vx: number, vy: number): void {
    if (this.state !== "held") return;
    const sx = clampThrow(vx);
    const sy = clampThrow(vy);
    if (Math.abs(sx) < 140 && Math.abs(sy) < 140 && this.y < 6) {
      this.y = 0;
      this.enter("land", "idle");
      return;
    }
    this.vx = sx;
    this.vy = -sy;
    const speed = Math.hypot(sx, sy);
    this.hard = speed > 1300;
    this.bounces = 0;
    this.dizzyPending = this.hard;
    if (speed > 600) this.say("thrown", 0.5);
    this.enter("fall");
  }

  private wake(): void {
    spawn(this.particles, "alert", 0, -this.size.height - 4, { pinned: true });
    this.enter("wake", "idle");
    this.vy = MOTION.hop * 0.75 * this.k;
    this.sleptAtPointer = null;
    this.say("wake", 0.5);
  }

  private pointerActive(env: Environment): boolean {
    return env.pointer !== null && this.now - env.pointerMovedAt <= MOTION.pointerActiveMs;
  }

  /** One frame: physics every call (frame time capped at 50 ms), pose and rules on 12-per-second ticks. */
  update(time: number, env: Environment): void {
    if (this.last < 0) {
      this.last = time;
      this.nextTick = time;
      this.lastActiveAt = time;
      this.scheduleBlink(time);
    }
    const dt = Math.min(MOTION.frameCapMs, Math.max(0, time - this.last)) / 1000;
    this.last = time;
    this.now = time;
    if (env.reduced) this.reducedFrame(env);
    else this.physics(dt, env);
    while (time >= this.nextTick) {
      this.nextTick += MOTION.tickMs;
      this.tick(env);
    }
  }

  private reducedFrame(env: Environment): void {
    const [low] = this.bounds(env);
    this.x = low + 4;
    this.y = 0;
    this.vx = 0;
    this.vy = 0;
    this.facing = 1;
    this.particles = [];
    if (!["sit", "happy", "peek"].includes(this.state)) this.enter("sit");
  }

  private physics(dt: number, env: Environment): void {
    const [low, high] = this.bounds(env);
    if (this.state === "held") return;
    if (this.airborne) {
      this.vy -= MOTION.gravity * this.k * dt;
      if (this.state === "fall") this.vx *= Math.pow(0.7, dt);
      this.x += this.vx * dt;
      this.y += this.vy * dt;
      if (this.x < low || this.x > high) {
        this.x = this.x < low ? low : high;
        if (Math.abs(this.vx) > 260) spawn(this.particles, "sparkle", 0, -this.size.height / 2, { pinned: true });
        this.vx = -this.vx * 0.5;
        if (this.state === "fall") this.dizzyPending = true;
      }
      const ceiling = env.floor - this.size.height;
      if (this.y > ceiling && this.vy > 0) this.vy = -this.vy * 0.35;
      if (this.state === "trick" && !this.trickFlipped && this.vy <= 0) {
        this.trickFlipped = true;
        this.facing = this.facing === 1 ? -1 : 1;
      }
      if (this.y <= 0) this.land();
      this.poseVersion += 1;
      return;
    }
    if (this.goal === null || !["walk", "run", "skid", "turn", "idle"].includes(this.state)) {
      this.vx = 0;
      return;
    }
    const distance = this.goal - this.x;
    if (Math.abs(distance) <= 1.5 && Math.abs(this.vx) < 16) {
      this.x = this.goal;
      this.goal = null;
      this.vx = 0;
      this.enter("idle");
      return;
    }
    const direction = Math.sign(distance) as 1 | -1;
    if (direction !== this.facing && Math.abs(this.vx) < 16) {
      this.facing = direction;
      this.enter("turn");
      return;
    }
    const running = this.state === "run" ? !(Math.abs(distance) < 90 * this.k && Math.abs(this.vx) < 1.15 * MOTION.walk * this.k) : Math.abs(distance) > MOTION.runBeyond * this.k;
    const limit = (running ? MOTION.run : MOTION.walk) * this.k;
    const target = direction * Math.min(limit, Math.abs(distance) * MOTION.steer);
    const accel = (running ? MOTION.runAccel : MOTION.walkAccel) * this.k * dt;
    if (direction !== Math.sign(this.vx) && this.vx !== 0) this.vx -= Math.sign(this.vx) * Math.min(Math.abs(this.vx), MOTION.skid * this.k * dt);
    else this.vx += Math.max(-accel, Math.min(accel, target - this.vx));
    this.x = Math.min(high, Math.max(low, this.x + this.vx * dt));
    this.walkPhase += Math.abs(this.vx * dt);
    const state = running ? "run" : "walk";
    if (this.state !== state && this.state !== "turn") this.enter(state);
    if (this.state === "turn" && this.ticks >= 2) this.enter(state);
    this.poseVersion += 1;
  }

  private land(): void {
    const impact = Math.abs(this.vy);
    this.y = 0;
    if (this.state === "fall" && impact > 720 * this.k && this.bounces < 2) {
      this.bounces += 1;
      this.vy = impact * 0.36;
      return;
    }
    this.vy = 0;
    this.vx = this.state === "fall" ? 0 : this.vx;
    const puffs = impact > 500 ? 3 : 1;
    for (let i = 0; i < puffs; i += 1) spawn(this.particles, "dust", (i - 1) * 4, 0, { vx: i - 1, vy: -0.5, anchorX: this.x });
    if (this.state === "trick") for (let i = 0; i < 2; i += 1) spawn(this.particles, "sparkle", (i ? 1 : -1) * this.size.halfWidth, -this.size.height / 2, { pinned: true });
    if (this.state === "cheer" && this.hops > 1) {
      this.hops -= 1;
      this.vy = MOTION.hop * 1.05 * this.k;
      if (this.cheerFacing) this.facing = this.cheerFacing as 1 | -1;
      for (let i = 0; i < 2; i += 1) spawn(this.particles, "sparkle", (i ? 1 : -1) * this.size.halfWidth, -this.size.height, { pinned: true });
      return;
    }
    if (this.state === "fall" && (this.dizzyPending || impact > 1150 * this.k)) {
      for (let i = 0; i < 3; i += 1) spawn(this.particles, "star", 0, -this.size.height - 2, { pinned: true, phase: (i * 2 * Math.PI) / 3 });
      this.enter("dizzy", "recover");
      this.say("thrown", 0.6);
      return;
    }
    const next = this.state === "happy" || this.state === "wake" ? this.state : "land";
    if (next === "land") this.enter("land", "idle");
  }

  private scheduleBlink(now: number, min = 1800, max = 5200): void {
    this.blinkAt = now + min + this.random() * (max - min);
  }

  private tick(env: Environment): void {
    this.ticks += 1;
    this.particles = tickParticles(this.particles, this.random);
    const active = this.pointerActive(env);
    if (active && this.now - this.lastActiveAt > 20000 && (this.state === "idle" || this.state === "sit")) {
      this.enter("wave", "idle");
      this.say("hello", 0.4);
    }
    if (active) this.lastActiveAt = this.now;
    this.sinkStep(env);
    if (env.reduced) this.reducedTick(env);
    else this.rules(env, active);
    this.pose = this.buildPose(env);
    this.poseVersion += 1;
  }

  private reducedTick(env: Environment): void {
    if (this.now >= this.blinkAt) {
      this.blinkUntil = this.now + 140;
      this.scheduleBlink(this.now, 2500, 6000);
    }
    if (this.state === "happy" && this.ticks >= 20) this.enter("sit");
    const blocked = env.blocked(this.x - this.size.halfWidth, this.x + this.size.halfWidth);
    if (blocked === 2 && this.state === "sit") this.enter("peek");
    if (blocked !== 2 && this.state === "peek") this.enter("sit");
  }

  private sinkStep(env: Environment): void {
    const blocked = env.blocked(this.x - this.size.halfWidth, this.x + this.size.halfWidth);
    const moving = this.state === "walk" || this.state === "run";
    const target = this.state === "peek" ? this.size.peekDepth : moving && blocked === 2 ? this.size.peekDepth : 0;
    if (this.sink < target) this.sink = Math.min(target, this.sink + 3 * this.size.unit);
    else if (this.sink > target) this.sink = Math.max(target, this.sink - 2 * this.size.unit);
  }

  private goTo(spot: number, env: Environment): void {
    const [low, high] = this.bounds(env);
    this.goal = Math.min(high, Math.max(low, spot));
    if (this.state === "sleep" || (this.state === "lie" && this.random() < 0.5)) this.wake();
    else if (this.state === "sit" || this.state === "lie") this.enter("stand", "idle");
  }

  private rules(env: Environment, active: boolean): void {
    const rest = this.now - this.stateStart;
    if (this.next && this.finished()) {
      const next = this.next;
      this.enter(next === "recover" ? "recover" : next, next === "recover" ? "idle" : null);
      return;
    }
    if (active && env.pointer) this.follow(env);
    const blocked = env.blocked(this.x - this.size.halfWidth, this.x + this.size.halfWidth);
    switch (this.state) {
      case "idle": {
        if (this.now >= this.blinkAt) {
          this.blinkUntil = this.now + (this.random() < 0.2 ? 420 : 140);
          this.scheduleBlink(this.now);
        }
        if (env.pointer && Math.abs(env.pointer.x - this.x) > this.size.halfWidth && Math.sign(env.pointer.x - this.x) !== this.facing && rest > 500) {
          this.facing = this.facing === 1 ? -1 : 1;
        }
        if (this.goal === null && (blocked === 2 || (blocked === 1 && rest > 1400))) {
          const spot = findFreeSpot(this.x, this.size.halfWidth, env, this.k, this.facing, this.keepAway);
          if (spot !== null) this.goTo(spot, env);
          else if (rest > 500) this.enter("peek");
          return;
        }
        if (!active && rest > 2500 && this.now >= this.nextWander) {
          this.nextWander = this.now + 5000 + this.random() * 6000;
          if (this.random() < 0.45) {
            const spot = this.x + (this.random() < 0.5 ? -1 : 1) * (40 + this.random() * 110) * this.k;
            const [low, high] = this.bounds(env);
            if (spot >= low && spot <= high && env.blocked(spot - this.size.halfWidth, spot + this.size.halfWidth) === 0) this.goTo(spot, env);
          }
        }
        if (rest > 1500 && this.now >= this.nextFidget) this.nextFidget = this.now + 3000 + this.random() * 4500;
        if (!active && rest >= MOTION.sitAfter) this.enter("sit");
        return;
      }
      case "sit":
        if (!active && rest >= MOTION.lieAfter) this.enter("lie");
        else if (env.pointer && this.now - env.pointerMovedAt <= 400 && Math.abs(env.pointer.x - this.x) > this.keepAway + 50 * this.k) this.enter("stand", "idle");
        else if (blocked !== 0 && this.ticks > 8) this.lookForSpot(env, false);
        return;
      case "lie":
        if (!active && rest >= MOTION.sleepAfter) {
          this.enter("sleep");
          this.sleptAtPointer = env.pointer ? { ...env.pointer } : null;
          this.say("sleep", 0.25);
        } else if (env.pointer && this.now - env.pointerMovedAt <= 400) this.enter("stand", "idle");
        else if (blocked !== 0 && this.ticks > 8) this.lookForSpot(env, true);
        return;
      case "sleep": {
        const from = this.sleptAtPointer;
        const moved = env.pointer && this.now - env.pointerMovedAt <= 300 && (!from || Math.hypot(env.pointer.x - from.x, env.pointer.y - from.y) > 60);
        if (moved || env.hovering) this.wake();
        else if (this.ticks % 24 === 0) spawn(this.particles, "z", this.size.halfWidth, -this.size.height, { pinned: true });
        return;
      }
      case "peek":
        if (env.hovering && this.ticks % 11 === 0) this.sink = this.size.rows + 10 * this.size.unit;
        if (blocked === 0 && this.ticks > 3) {
          spawn(this.particles, "ask", 0, -this.size.height - 4, { pinned: true });
          this.vy = MOTION.hop * 0.5 * this.k;
          this.enter("jump", "idle");
        } else if (!active && rest > MOTION.sitAfter + MOTION.lieAfter) this.lookForSpot(env, false);
        return;
      default:
        return;
    }
  }

  private lookForSpot(env: Environment, peekAtOnce: boolean): void {
    const spot = findFreeSpot(this.x, this.size.halfWidth, env, this.k, this.facing, this.keepAway);
    if (spot !== null && !peekAtOnce) this.goTo(spot, env);
    else this.enter("peek");
  }

  private follow(env: Environment): void {
    const pointer = env.pointer!;
    if (this.airborne || this.state === "held" || ["happy", "wave", "cheer", "sad", "dizzy", "recover", "wake"].includes(this.state)) return;
    const d = this.keepAway;
    const distance = Math.abs(pointer.x - this.x);
    const side = this.x >= pointer.x ? 1 : -1;
    const [low, high] = this.bounds(env);
    const moving = this.state === "walk" || this.state === "run";
    let goal: number | null = null;
    if (moving || distance > d + 50 * this.k) goal = pointer.x + side * (d + 22 * this.k);
    else if (distance < d) {
      const top = env.floor - this.size.height;
      const closeOver = distance <= this.size.halfWidth + 36 && pointer.y < top && top - pointer.y < 90;
      if (!closeOver) goal = pointer.x + side * (d + 10 * this.k);
    }
    if (goal === null) return;
    if (goal < low || goal > high) {
      const other = pointer.x - side * (d + 22 * this.k);
      goal = other >= low && other <= high ? other : Math.min(high, Math.max(low, goal));
    }
    const standingFree = !moving && env.blocked(this.x - this.size.halfWidth, this.x + this.size.halfWidth) === 0 && distance <= d + 210 * this.k;
    if (standingFree && env.blocked(goal - this.size.halfWidth, goal + this.size.halfWidth) !== 0) return;
    if (Math.abs(goal - this.x) > MOTION.startBeyond) this.goTo(goal, env);
  }

  private finished(): boolean {
    switch (this.state) {
      case "happy":
        return this.ticks >= (this.pose.blush ? 20 : 14);
      case "wave":
        return this.ticks >= 16;
      case "sad":
        return this.ticks >= 24;
      case "dizzy":
        return this.ticks >= 30;
      case "recover":
        return this.ticks >= 6;
      case "land":
      case "stand":
      case "turn":
        return this.ticks >= 2;
      case "wake":
      case "jump":
      case "cheer":
      case "trick":
        return !this.airborne && this.ticks >= 2;
      default:
        return false;
    }
  }

  private buildPose(env: Environment): Pose {
    const pose = neutralPose();
    const blinking = this.now < this.blinkUntil;
    if (env.pointer) {
      const dx = env.pointer.x - this.x;
      pose.ex = Math.abs(dx) > this.size.halfWidth ? Math.sign(dx) * this.facing : 0;
      const eyesY = env.floor - this.y - this.size.height * 0.7;
      pose.ey = env.pointer.y < eyesY - 70 ? -1 : env.pointer.y > eyesY + 0.4 * this.size.height ? 1 : 0;
      if (this.now - env.pointerMovedAt > 9000 && !env.hovering) pose.ex = pose.ey = 0;
    }
    if (blinking) pose.eyes = "closed";
    switch (this.state) {
      case "walk": {
        const stride = Math.max(14, 1.15 * this.size.halfWidth);
        const frame = WALK_FRAMES[Math.floor(this.walkPhase / (stride / 4)) % 8];
        pose.legs[0] = { dx: frame[0], dy: frame[1], hide: false };
        pose.legs[1] = { dx: frame[2], dy: frame[3], hide: false };
        pose.by = frame[4];
        pose.arms[0].dy = frame[5] ? -1 : 0;
        pose.arms[1].dy = frame[6] ? -1 : 0;
        break;
      }
      case "run": {
        const stride = Math.max(22, 1.9 * this.size.halfWidth);
        const index = Math.floor(this.walkPhase / (stride / 4)) % 4;
        const frame = RUN_FRAMES[index];
        pose.legs[0] = { dx: frame[0], dy: frame[1], hide: false };
        pose.legs[1] = { dx: frame[2], dy: frame[3], hide: false };
        pose.by = frame[4];
        if (frame[4] < 0) pose.sq = -1;
        pose.arms[0].dy = frame[5];
        pose.arms[1].dy = frame[6];
        pose.lean = 1;
        if ((index === 0 || index === 2) && this.random() < 0.7) spawn(this.particles, "dust", -this.facing * this.size.halfWidth, 0, { vx: -this.facing, vy: -0.3, anchorX: this.x });
        break;
      }
      case "sit":
        pose.sq = 2;
        pose.legs[0].hide = pose.legs[1].hide = true;
        break;
      case "lie":
      case "sleep":
        pose.sq = 4;
        pose.legs[0].hide = pose.legs[1].hide = true;
        pose.eyes = this.state === "sleep" ? "closed" : pose.eyes;
        pose.by = this.state === "sleep" && this.ticks % 36 < 18 ? 1 : 0;
        break;
      case "happy":
        pose.eyes = "happy";
        pose.mouth = "smile";
        pose.blush = env.reduced;
        break;
      case "cheer":
      case "trick":
        pose.eyes = "happy";
        pose.mouth = "o";
        pose.arms[0].dy = pose.arms[1].dy = -3;
        break;
      case "wave":
        pose.arms[1].dy = this.ticks % 4 < 2 ? -3 : -2;
        pose.mouth = "smile";
        break;
      case "sad":
        pose.eyes = "sad";
        pose.mouth = "flat";
        break;
      case "dizzy":
        pose.eyes = "dizzy";
        pose.mouth = "o";
        break;
      case "wake":
        pose.eyes = "wide";
        break;
      case "held":
        pose.legs[0].dy = pose.legs[1].dy = 1;
        pose.arms[0].dy = pose.arms[1].dy = -2;
        pose.mouth = "o";
        break;
      case "land":
        pose.sq = 1;
        break;
      default:
        if (this.state === "idle" && this.ticks % 18 < 2) pose.sq = 1;
    }
    return pose;
  }

  /** A rest state, on the ground, not moving, no particles and no goal. */
  calm(): boolean {
    return REST_STATES.includes(this.state) && this.y === 0 && this.vx === 0 && this.particles.length === 0 && this.goal === null;
  }

  /** Forces a state for thumbnails (the picker's wave). */
  force(state: BrainState): void {
    this.enter(state);
  }
}
