import type { Rgba } from "./resolveColour";
import { spriteCells, type SpriteCell } from "./spriteCells";

export type Arms = "down" | "swingA" | "swingB" | "up" | "cheerA" | "cheerB" | "waveA" | "waveB" | "typeA" | "typeB" | "carry" | "reach";

export type Pose = {
  step: -1 | 0 | 1 | 2 | 3;
  arms: Arms;
  /** "open", "shut", or anything else for no eyes. */
  eyes: string;
  lookX: number;
  lookY: number;
  lift: number;
  crouch: boolean;
  flip: boolean;
};

export const STILL: Pose = { step: -1, arms: "down", eyes: "open", lookX: 0, lookY: 0, lift: 0, crouch: false, flip: false };

/** Offsets of the arm and of the hand, y up negative. */
const ARM_OFFSETS: Record<Arms, [[number, number], [number, number]]> = {
  down: [[0, 0], [0, 0]],
  swingA: [[0, -1], [0, 0]],
  swingB: [[0, 0], [0, -1]],
  up: [[0, -2], [0, -2]],
  cheerA: [[0, -3], [0, -2]],
  cheerB: [[0, -2], [0, -3]],
  waveA: [[0, 0], [0, -3]],
  waveB: [[0, 0], [1, -2]],
  typeA: [[1, -1], [0, 0]],
  typeB: [[0, 0], [-1, -1]],
  carry: [[0, -2], [0, -2]],
  reach: [[1, -3], [-1, -3]],
};

export type PosedPixels = { width: number; height: number; data: Uint8ClampedArray };

/** Where the eyes may look: the whole look when every eye still sits on the face, else one axis, else none. */
function eyeOffset(eyes: SpriteCell[], at: (x: number, y: number) => SpriteCell | undefined, dx: number, dy: number): [number, number] {
  const fits = (x: number, y: number) =>
    eyes.every((eye) => {
      const target = at(eye.x + x, eye.y + y);
      return target !== undefined && (target.part === "body" || target.part === "eye");
    });
  for (const [x, y] of [[dx, dy], [dx, 0], [0, dy]] as [number, number][]) if (fits(x, y)) return [x, y];
  return [0, 0];
}

/** A figure's pixels in a pose, on a canvas one pixel wider on each side and four taller above. */
export function posePixels(id: string, pose: Pose): PosedPixels {
  const figure = spriteCells(id);
  const width = figure.width + 2;
  const height = figure.height + 4;
  const data = new Uint8ClampedArray(width * height * 4);
  const plot = (x: number, y: number, colour: Rgba) => {
    const px = pose.flip ? width - 1 - (x + 1) : x + 1;
    const py = y + 4;
    if (px < 0 || px >= width || py < 0 || py >= height) return;
    data.set(colour, (py * width + px) * 4);
  };
  const p = (pose.crouch ? 1 : 0) - pose.lift - (pose.step === 1 || pose.step === 3 ? 1 : 0);
  const g = pose.step === 0 ? 1 : pose.step === 2 ? -1 : 0;
  const [[armX, armY], [handX, handY]] = ARM_OFFSETS[pose.arms] ?? ARM_OFFSETS.down;
  const eyes = figure.cells.filter((cell) => cell.part === "eye");

  for (const cell of figure.cells) {
    if (cell.part !== "near" && cell.part !== "far") continue;
    const x = cell.x + (cell.part === "near" ? g : -g);
    plot(x, cell.y, cell.colour);
    for (let up = 1; up <= -p; up += 1) plot(x, cell.y - up, cell.colour);
  }
  for (const cell of figure.cells) {
    if (cell.part === "body") plot(cell.x, cell.y + p, cell.colour);
    else if (cell.part === "eye") plot(cell.x, cell.y + p, figure.body);
  }
  if (pose.eyes === "open") {
    const [dx, dy] = eyeOffset(eyes, figure.at, pose.flip ? -pose.lookX : pose.lookX, pose.lookY);
    for (const eye of eyes) plot(eye.x + dx, eye.y + dy + p, eye.colour);
  } else if (pose.eyes === "shut") {
    const lowest = Math.max(...eyes.map((eye) => eye.y));
    for (const eye of eyes) if (eye.y === lowest) plot(eye.x, eye.y + p, figure.dark);
  }
  for (const cell of figure.cells) {
    if (cell.part === "arm") plot(cell.x + armX, cell.y + armY + p, cell.colour);
  }
  for (const cell of figure.cells) {
    if (cell.part === "hand") plot(cell.x + handX, cell.y + handY + p, cell.colour);
  }
  return { width, height, data };
}

function poseKey(id: string, pose: Pose): string {
  return [id, pose.step, pose.arms, pose.eyes, pose.lookX, pose.lookY, pose.lift, pose.crouch, pose.flip].join("|");
}

const posed = new Map<string, HTMLCanvasElement>();

/** A posed figure as a canvas, cached per pose so animations redraw cached images frame after frame. */
export function renderPose(id: string, pose: Pose): HTMLCanvasElement {
  const key = poseKey(id, pose);
  const known = posed.get(key);
  if (known) return known;
  const pixels = posePixels(id, pose);
  const canvas = document.createElement("canvas");
  canvas.width = pixels.width;
  canvas.height = pixels.height;
  const context = canvas.getContext("2d");
  if (context) {
    const image = context.createImageData(pixels.width, pixels.height);
    image.data.set(pixels.data);
    context.putImageData(image, 0, 0);
  }
  posed.set(key, canvas);
  return canvas;
}
