/** A seeded 32-bit generator: the state moves by a fixed odd step per number, then is mixed. Same seed, same sequence. */
export type Random = () => number;

export function seededRandom(seed: number): Random {
  let state = seed >>> 0;
  return () => {
    state = (state + 1831565813) >>> 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A value in [low, high) from the generator. */
export function between(random: Random, low: number, high: number): number {
  return low + (high - low) * random();
}
