import type { Random } from "../lib/seededRandom";

/** Small pixel particles around the companion: hearts, z's, dust, sparkles, stars and signs. */

export type ParticleKind = "dust" | "heart" | "z" | "alert" | "ask" | "sweat" | "sparkle" | "star";
export type ColourKey = "dust" | "heart" | "ink" | "alert" | "sweat" | "spark";

export type Particle = {
  kind: ParticleKind;
  x: number;
  y: number;
  vx: number;
  vy: number;
  age: number;
  life: number;
  pinned: boolean;
  phase: number;
  /** Where the figure stood when an unpinned particle appeared. */
  anchorX: number;
};

export const MAX_PARTICLES = 24;

export const PARTICLE_KINDS: Record<ParticleKind, { colour: ColourKey; life: number; front: boolean }> = {
  dust: { colour: "dust", life: 4, front: false },
  heart: { colour: "heart", life: 14, front: true },
  z: { colour: "ink", life: 22, front: true },
  alert: { colour: "alert", life: 10, front: true },
  ask: { colour: "ink", life: 12, front: true },
  sweat: { colour: "sweat", life: 9, front: true },
  sparkle: { colour: "spark", life: 5, front: true },
  star: { colour: "spark", life: 28, front: true },
};

/** Adds a particle unless 24 are alive already; positions are relative to the figure when pinned. */
export function spawn(list: Particle[], kind: ParticleKind, x: number, y: number, options: Partial<Pick<Particle, "vx" | "vy" | "pinned" | "phase" | "anchorX">> = {}): void {
  if (list.length >= MAX_PARTICLES) return;
  list.push({ kind, x, y, vx: options.vx ?? 0, vy: options.vy ?? 0, age: 0, life: PARTICLE_KINDS[kind].life, pinned: options.pinned ?? false, phase: options.phase ?? 0, anchorX: options.anchorX ?? 0 });
}

/** One pose tick of every particle; the dead are dropped. */
export function tickParticles(list: Particle[], random: Random): Particle[] {
  for (const p of list) {
    p.age += 1;
    switch (p.kind) {
      case "dust":
        p.x += p.vx;
        p.y += p.vy;
        break;
      case "heart":
        p.y -= 1;
        p.x += Math.sin(p.age / 2) * 0.5;
        break;
      case "z":
        if (p.age % 2 === 0) p.y -= 1;
        if (p.age % 3 === 0) p.x += 1;
        break;
      case "sweat":
        p.y += 1;
        break;
      case "sparkle":
        p.x += p.vx;
        p.y += p.vy;
        break;
      case "star":
        p.phase += Math.PI / 5;
        break;
      default:
        break;
    }
    if (p.kind === "dust" && random() < 0.2) p.vx *= 0.5;
  }
  return list.filter((p) => p.age < p.life);
}

/** Whether a particle shows in this tick: some blink near the end of their life. */
export function particleVisible(p: Particle): boolean {
  const left = p.life - p.age;
  if (p.kind === "heart" && left <= 4) return p.age % 2 === 0;
  if (p.kind === "alert" && left <= 3) return p.age % 2 === 0;
  return true;
}

/** The size step of a "z": small, then middle, then large. */
export function zSize(p: Particle): 1 | 2 | 3 {
  return p.age < 5 ? 1 : p.age < 12 ? 2 : 3;
}
