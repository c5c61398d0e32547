import { between, seededRandom, type Random } from "../../lib/seededRandom";
import type { SceneLayout } from "./layout";

/** The crew scene as plain data: a pure function of its start, the elapsed time and the reactions it was given. */

export type Role = "card" | "carrier" | "wanderer" | "typist" | "sleeper";
export type Activity = "none" | "idle" | "carry" | "wander" | "wave" | "jump" | "chat" | "look" | "type" | "stretch" | "sip" | "sleep" | "stir" | "dodge";
export type Emote = "!" | "?" | "heart";
export type Lane = "ground" | "front";
export type CarryStep = "toPad" | "pickup" | "toSlot" | "reach";

export type Figure = {
  id: string;
  role: Role;
  x: number;
  lane: Lane;
  facing: 1 | -1;
  activity: Activity;
  until: number;
  target: number | null;
  speed: number;
  carry: CarryStep | null;
  box: boolean;
  slot: number | null;
  partner: string | null;
  jumpAt: number | null;
  jumpMs: number;
  emote: { kind: Emote; until: number } | null;
  blinkAt: number;
  lookUntil: number;
  lookDir: 1 | -1;
  lastDodge: number;
};

export type Slot = "box" | "empty" | "install";

export type World = {
  time: number;
  layout: SceneLayout;
  cardLeft: number;
  slots: Slot[];
  leaving: { slot: number; until: number } | null;
  waiting: number;
  promised: number;
  falling: { landAt: number } | null;
  landed: number[];
  nextDrop: number;
  nextTake: number;
  figures: Figure[];
  zs: { x: number; born: number }[];
  nextZ: number;
  screen: string[];
  nextTick: number;
  attentionUntil: number;
  lastTyped: number;
  hopTurn: number;
  pointer: { x: number; y: number } | null;
  random: Random;
};

export const SCENE_SEED = 20261120;
export const SKY_SEED = 7;
export const CHEER_JUMP_MS = 420;
const CREW: [string, Role][] = [
  ["codex", "typist"],
  ["opencode", "sleeper"],
  ["gemini", "carrier"],
  ["cursor", "carrier"],
  ["kimi", "carrier"],
  ["amp", "wanderer"],
  ["qwen", "wanderer"],
];

const WEIGHTS: Record<Exclude<Role, "card">, [Activity, number][]> = {
  carrier: [["carry", 6], ["wander", 2], ["idle", 2], ["wave", 1], ["jump", 1], ["chat", 1.5], ["look", 1]],
  wanderer: [["wander", 4], ["idle", 3], ["wave", 1.5], ["jump", 1.5], ["chat", 2.5], ["look", 2]],
  typist: [["type", 7], ["stretch", 1.2], ["sip", 1.2], ["look", 1]],
  sleeper: [["sleep", 8], ["stir", 1.4]],
};

const DURATIONS: Partial<Record<Activity, [number, number]>> = {
  chat: [2400, 3600],
  idle: [1400, 3200],
  wave: [1100, 1500],
  jump: [700, 800],
  look: [1600, 2600],
  type: [5200, 9000],
  stretch: [1300, 1700],
  sip: [1600, 2200],
  sleep: [7000, 12000],
  stir: [2200, 3000],
};

const KEPT_ACTIVITIES: Activity[] = ["carry", "type", "sleep", "wander"];

function newFigure(id: string, role: Role, x: number, random: Random): Figure {
  return {
    id,
    role,
    x,
    lane: "ground",
    facing: 1,
    activity: "none",
    until: 0,
    target: null,
    speed: 0,
    carry: null,
    box: false,
    slot: null,
    partner: null,
    jumpAt: null,
    jumpMs: 0,
    emote: null,
    blinkAt: between(random, 2200, 5200),
    lookUntil: 0,
    lookDir: 1,
    lastDodge: -Infinity,
  };
}

/** A new scene on the given layout; with `still` the crew is placed at rest and nothing is scheduled to move. */
export function createWorld(layout: SceneLayout, cardLeft: number, still = false): World {
  const random = seededRandom(SCENE_SEED);
  const spread = (index: number) => layout.shelf + 30 + ((layout.pad - layout.shelf - 30) * (index + 1)) / 6;
  const figures = [newFigure("claude", "card", cardLeft + 12, random)];
  CREW.forEach(([id, role], index) => {
    const x = role === "typist" ? layout.desk + 8 : role === "sleeper" ? layout.bag : spread(index - 2);
    figures.push(newFigure(id, role, x, random));
  });
  for (const figure of figures) {
    if (figure.role === "typist") figure.activity = still ? "type" : "none";
    if (figure.role === "sleeper") figure.activity = still ? "sleep" : "none";
  }
  return {
    time: 0,
    layout,
    cardLeft,
    slots: ["box", "box", "empty", "empty", "empty", "empty"],
    leaving: null,
    waiting: 1,
    promised: 0,
    falling: null,
    landed: [],
    nextDrop: between(random, 4200, 8200),
    nextTake: between(random, 5200, 8400),
    figures,
    zs: [],
    nextZ: 1500,
    screen: [],
    nextTick: 140,
    attentionUntil: 0,
    lastTyped: -Infinity,
    hopTurn: 0,
    pointer: null,
    random,
  };
}

/** Moves the scene to the layout of a resized window, keeping every figure on the floor. */
export function relayout(world: World, layout: SceneLayout, cardLeft: number): void {
  const stretch = layout.width / world.layout.width;
  world.layout = layout;
  world.cardLeft = cardLeft;
  for (const figure of world.figures) {
    if (figure.role === "card") figure.x = cardLeft + 12;
    else if (figure.role === "typist") figure.x = layout.desk + 8;
    else if (figure.role === "sleeper") figure.x = layout.bag;
    else figure.x = Math.min(layout.pad + 12, Math.max(layout.shelf + 10, figure.x * stretch));
    if (figure.target !== null) figure.target = Math.min(layout.pad + 12, Math.max(layout.shelf + 10, figure.target * stretch));
  }
}

const figureOf = (world: World, id: string | null) => world.figures.find((f) => f.id === id);
const isFree = (f: Figure) => (f.role === "carrier" || f.role === "wanderer") && f.partner === null && ["none", "idle", "look", "wander"].includes(f.activity);

function pick(random: Random, choices: [Activity, number][]): Activity {
  const total = choices.reduce((sum, [, weight]) => sum + weight, 0);
  let roll = random() * total;
  for (const [activity, weight] of choices) {
    roll -= weight;
    if (roll < 0) return activity;
  }
  return choices[choices.length - 1][0];
}

function walkTo(figure: Figure, target: number, speed: number): void {
  figure.target = target;
  figure.speed = speed;
  figure.facing = target >= figure.x ? 1 : -1;
}

function jump(figure: Figure, at: number, ms: number): void {
  figure.jumpAt = at;
  figure.jumpMs = ms;
}

function choose(world: World, figure: Figure): void {
  const role = figure.role as Exclude<Role, "card">;
  const random = world.random;
  const freeSlot = world.slots.findIndex((slot) => slot === "empty");
  const choices = WEIGHTS[role].filter(([activity]) => {
    if (activity === figure.activity && !KEPT_ACTIVITIES.includes(activity)) return false;
    if (activity === "carry") return world.waiting - world.promised > 0 && freeSlot >= 0 && !reserved(world, freeSlot);
    if (activity === "chat") return world.figures.some((other) => other !== figure && isFree(other));
    return true;
  });
  const fallback: Activity = role === "typist" ? "type" : role === "sleeper" ? "sleep" : "idle";
  const activity = choices.length ? pick(random, choices) : fallback;
  figure.activity = activity;
  figure.emote = null;
  const range = DURATIONS[activity];
  figure.until = range ? world.time + between(random, range[0], range[1]) : Infinity;
  const { layout } = world;
  if (activity === "carry") {
    world.promised += 1;
    figure.slot = world.slots.findIndex((slot, index) => slot === "empty" && !reserved(world, index, figure));
    figure.carry = "toPad";
    walkTo(figure, layout.pad, 20);
  } else if (activity === "wander") {
    figure.lane = random() < 0.45 ? "front" : "ground";
    walkTo(figure, between(random, layout.shelf + 30, layout.pad + 12), between(random, 14, 20));
  } else if (activity === "chat") {
    const free = world.figures.filter((other) => other !== figure && isFree(other));
    const partner = free[Math.floor(random() * free.length)];
    const meet = Math.min(layout.pad + 4, Math.max(layout.shelf + 38, (figure.x + partner.x) / 2));
    const left = figure.x <= partner.x ? figure : partner;
    const right = left === figure ? partner : figure;
    for (const [one, side] of [[left, -1], [right, 1]] as [Figure, number][]) {
      one.activity = "chat";
      one.partner = one === figure ? partner.id : figure.id;
      one.until = figure.until;
      one.emote = null;
      walkTo(one, meet + 9 * side, 16);
    }
  } else if (activity === "look") {
    figure.lookDir = random() < 0.5 ? -1 : 1;
    figure.lookUntil = figure.until;
  } else if (activity === "jump") {
    jump(figure, world.time, figure.until - world.time);
  }
}

function reserved(world: World, slot: number, except?: Figure): boolean {
  return world.figures.some((f) => f !== except && f.activity === "carry" && f.slot === slot);
}

function stepBoxes(world: World): void {
  const { time } = world;
  if (world.falling && time >= world.falling.landAt) {
    world.landed.push(time + 420);
    world.falling = null;
  }
  world.landed = world.landed.filter((at) => {
    if (time < at) return true;
    world.waiting += 1;
    return false;
  });
  if (!world.falling && world.waiting + world.landed.length < 3 && time >= world.nextDrop) {
    world.falling = { landAt: time + 600 };
    world.nextDrop = time + between(world.random, 4200, 8200);
  }
  if (world.leaving && time >= world.leaving.until) {
    world.slots[world.leaving.slot] = "empty";
    world.leaving = null;
  }
  if (time >= world.nextTake) {
    world.nextTake = time + between(world.random, 5200, 8400);
    const boxes = world.slots.filter((slot) => slot === "box").length;
    const first = world.slots.indexOf("box");
    if (!world.leaving && first >= 0 && (boxes > 1 || !world.slots.includes("empty"))) {
      world.slots[first] = "install";
      world.leaving = { slot: first, until: time + 520 };
    }
  }
}

function shelfX(world: World, slot: number): number {
  return world.layout.shelf + 2 + slot * 4;
}

/** Walks a figure toward its target; true once it has arrived. */
function walk(figure: Figure, dt: number): boolean {
  if (figure.target === null) return true;
  const distance = figure.target - figure.x;
  const step = (figure.speed * dt) / 1000;
  if (Math.abs(distance) <= step) {
    figure.x = figure.target;
    figure.target = null;
    return true;
  }
  figure.facing = distance > 0 ? 1 : -1;
  figure.x += Math.sign(distance) * step;
  return false;
}

function stepCarry(world: World, figure: Figure, dt: number): void {
  const { time } = world;
  if (figure.carry === "toPad" && walk(figure, dt)) {
    figure.carry = "pickup";
    figure.until = time + 320;
    jump(figure, time, 320);
  } else if (figure.carry === "pickup" && time >= figure.until) {
    world.waiting = Math.max(0, world.waiting - 1);
    world.promised = Math.max(0, world.promised - 1);
    figure.box = true;
    figure.carry = "toSlot";
    walkTo(figure, shelfX(world, figure.slot ?? 0), 15);
  } else if (figure.carry === "toSlot" && walk(figure, dt)) {
    figure.carry = "reach";
    figure.until = time + 420;
  } else if (figure.carry === "reach" && time >= figure.until) {
    if (figure.slot !== null) world.slots[figure.slot] = "box";
    figure.box = false;
    figure.carry = null;
    figure.slot = null;
    figure.activity = "none";
  }
}

function stepFigure(world: World, figure: Figure, dt: number): void {
  const { time } = world;
  if (figure.emote && time >= figure.emote.until) figure.emote = null;
  if (figure.jumpAt !== null && time >= figure.jumpAt + figure.jumpMs) figure.jumpAt = null;
  if (time >= figure.blinkAt) figure.blinkAt = time + (figure.id === "claude" ? between(world.random, 1800, 4600) : between(world.random, 2200, 5200));
  if (figure.role === "card") return;
  if (figure.activity === "none") choose(world, figure);
  if (figure.activity === "carry") return stepCarry(world, figure, dt);
  if (figure.activity === "wander" || figure.activity === "dodge") {
    if (walk(figure, dt)) {
      if (figure.activity === "dodge") {
        figure.activity = "look";
        figure.until = time + 1400;
      } else figure.activity = "none";
    }
    return;
  }
  if (figure.activity === "chat") {
    const arrived = walk(figure, dt);
    const partner = figureOf(world, figure.partner);
    if (arrived && partner) figure.facing = partner.x >= figure.x ? 1 : -1;
    if (time >= figure.until || !partner || partner.activity !== "chat") {
      figure.partner = null;
      figure.activity = "none";
    }
    return;
  }
  if (figure.activity === "sleep" && time >= world.nextZ) {
    world.zs.push({ x: figure.x, born: time });
    world.nextZ = time + 1500;
  }
  if (time >= figure.until) figure.activity = "none";
}

function stepScreen(world: World): void {
  const typist = world.figures.find((f) => f.role === "typist");
  while (world.time >= world.nextTick) {
    world.nextTick += 140;
    if (!typist || typist.activity !== "type" || world.random() >= 0.8) continue;
    const lines = world.screen;
    const lastLine = lines[lines.length - 1];
    if (lastLine === undefined || lastLine.length >= 12 || world.random() < 0.08) {
      lines.push("");
      if (lines.length > 4) lines.shift();
    }
    lines[lines.length - 1] += world.random() < 0.2 ? " " : "x";
  }
}

/** Advances the scene by at most 100 ms. */
export function stepWorld(world: World, elapsed: number): void {
  const dt = Math.min(100, Math.max(0, elapsed));
  world.time += dt;
  stepBoxes(world);
  for (const figure of world.figures) stepFigure(world, figure, dt);
  world.zs = world.zs.filter((z) => world.time - z.born < 2400);
  stepScreen(world);
  dodgePointer(world);
}

/** An idle figure under the pointer steps away, at most every 2.2 s. */
function dodgePointer(world: World): void {
  const pointer = world.pointer;
  if (!pointer) return;
  for (const figure of world.figures) {
    if (figure.role === "card" || figure.role === "typist" || figure.role === "sleeper") continue;
    if (!["idle", "look", "none"].includes(figure.activity) || world.time - figure.lastDodge < 2200) continue;
    const top = world.layout.ground - FIGURE_HEIGHT;
    if (Math.abs(pointer.x - figure.x) > 9 || pointer.y < top || pointer.y > world.layout.ground) continue;
    figure.lastDodge = world.time;
    figure.emote = { kind: "!", until: world.time + 700 };
    figure.activity = "dodge";
    const away = pointer.x <= figure.x ? 1 : -1;
    walkTo(figure, figure.x + away * between(world.random, 16, 24), 34);
    figure.lookUntil = world.time + 700 + 1400;
    figure.lookDir = away === 1 ? -1 : 1;
  }
}

export const FIGURE_HEIGHT = 16;

/** The figure a press at scene point (x, y) lands on, if any. */
export function figureAt(world: World, x: number, y: number): Figure | undefined {
  return world.figures.find((f) => f.role !== "card" && Math.abs(f.x - x) <= 6 && y <= world.layout.ground && y >= world.layout.ground - FIGURE_HEIGHT);
}

/** A press on a figure: it jumps with a heart; the sleeper shows "!" and stirs. */
export function pressFigure(world: World, figure: Figure): void {
  if (figure.role === "sleeper") {
    figure.emote = { kind: "!", until: world.time + 700 };
    figure.activity = "stir";
    figure.until = world.time + 2600;
    return;
  }
  figure.emote = { kind: "heart", until: world.time + 800 };
  jump(figure, world.time, 420);
}

/** Figures ordered for a wave: claude first, then the crew by distance to the card. */
function byDistance(world: World, includeSleeper: boolean): Figure[] {
  const crew = world.figures.filter((f) => f.role !== "card" && (includeSleeper || f.activity !== "sleep"));
  crew.sort((a, b) => Math.abs(a.x - world.cardLeft) - Math.abs(b.x - world.cardLeft));
  return [...world.figures.filter((f) => f.role === "card"), ...crew];
}

function lookAtCard(world: World, ms: number): void {
  world.attentionUntil = Math.max(world.attentionUntil, world.time + ms);
}

/** The user typed: at most once per 140 ms the crew looks at the card and the next figure in turn hops. */
export function reactTyped(world: World): void {
  if (world.time - world.lastTyped < 140) return;
  world.lastTyped = world.time;
  lookAtCard(world, 1600);
  const order = byDistance(world, false);
  const figure = order[world.hopTurn % order.length];
  world.hopTurn += 1;
  jump(figure, world.time, 320);
}

/** A refusal: claude and the crew member nearest the card wonder. */
export function reactPuzzled(world: World): void {
  lookAtCard(world, 1400);
  for (const figure of byDistance(world, false).slice(0, 2)) figure.emote = { kind: "?", until: world.time + 1400 };
}

/** The user is through: a wave of jumps; answers the scene time at which the celebration has played. */
export function reactCheer(world: World): number {
  lookAtCard(world, 2000);
  const order = byDistance(world, true).filter((f) => f.role !== "sleeper");
  order.forEach((figure, index) => {
    const at = world.time + 60 * index;
    jump(figure, at, CHEER_JUMP_MS);
    if (index % 2 === 0) figure.emote = { kind: figure.role === "card" ? "heart" : "!", until: at + CHEER_JUMP_MS };
  });
  const sleeper = world.figures.find((f) => f.role === "sleeper");
  if (sleeper) {
    sleeper.activity = "stir";
    sleeper.until = world.time + 2600;
  }
  return world.time + 60 * (order.length - 1) + CHEER_JUMP_MS + 160;
}

/** Whether the crew looks toward the card now. */
export function attending(world: World): boolean {
  return world.time < world.attentionUntil;
}
