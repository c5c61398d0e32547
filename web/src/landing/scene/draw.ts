import { renderPose, STILL, type Pose } from "../../pixel/pose";
import { visible, type ScenePalette } from "./colours";
import type { Sky } from "./sky";
import { attending, type Figure, type World } from "./world";

type Context = CanvasRenderingContext2D;

function rect(context: Context, colour: string, x: number, y: number, width: number, height: number): void {
  if (!visible(colour)) return;
  context.fillStyle = colour;
  context.fillRect(Math.round(x), Math.round(y), Math.round(width), Math.round(height));
}

/** The height of a figure's jump at a time: a parabola over its duration. */
export function jumpHeight(figure: Figure, time: number): number {
  if (figure.jumpAt === null || time < figure.jumpAt) return 0;
  const t = (time - figure.jumpAt) / Math.max(1, figure.jumpMs);
  return t >= 1 ? 0 : Math.round(4 * 6 * t * (1 - t));
}

function poseOf(world: World, figure: Figure): Pose {
  const time = world.time;
  const blinking = time >= figure.blinkAt - 120;
  const sleeping = figure.activity === "sleep";
  const walking = figure.target !== null && figure.activity !== "chat";
  const look = attending(world) ? (world.cardLeft >= figure.x ? 1 : -1) : time < figure.lookUntil ? figure.lookDir : 0;
  const frame = Math.floor(time / 120) % 4;
  const arms: Pose["arms"] = figure.box
    ? "carry"
    : figure.carry === "reach"
      ? "reach"
      : figure.activity === "type"
        ? frame % 2 ? "typeA" : "typeB"
        : figure.activity === "wave" || figure.activity === "chat"
          ? frame % 2 ? "waveA" : "waveB"
          : figure.activity === "stretch"
            ? "up"
            : walking
              ? frame % 2 ? "swingA" : "swingB"
              : jumpHeight(figure, time) > 0
                ? "cheerA"
                : "down";
  return {
    ...STILL,
    step: walking ? (frame as Pose["step"]) : -1,
    arms,
    eyes: sleeping || blinking ? "shut" : "open",
    lookX: look,
    lookY: 0,
    crouch: figure.carry === "pickup",
    flip: figure.facing < 0,
  };
}

function drawSky(context: Context, world: World, sky: Sky, palette: ScenePalette, pointerShift: number): void {
  const { width, ground } = world.layout;
  rect(context, palette.sky, 0, 0, width, ground);
  rect(context, palette["sky-2"], 0, ground * 0.8, width, ground * 0.2);
  if (visible(palette.star)) {
    for (const star of sky.stars) {
      if (Math.sin(world.time / 700 + star.phase) > -0.6) rect(context, palette.star, star.x + pointerShift * 0.5, star.y, 1, 1);
    }
  }
  if (visible(palette.sun)) {
    rect(context, palette.sun, width * 0.78 + pointerShift, 10, 8, 8);
    rect(context, palette["sun-2"], width * 0.78 + pointerShift + 2, 12, 4, 4);
  }
  if (visible(palette.moon)) {
    rect(context, palette.moon, width * 0.78 + pointerShift, 10, 7, 7);
    rect(context, palette.crater, width * 0.78 + pointerShift + 2, 12, 2, 2);
  }
  for (const cloud of sky.clouds) {
    const x = ((cloud.x + (world.time / 1000) * cloud.speed + pointerShift) % (width + cloud.width)) - cloud.width;
    rect(context, palette.cloud, x, cloud.y, cloud.width, 3);
    rect(context, palette["cloud-2"], x + 3, cloud.y - 2, cloud.width - 8, 2);
  }
  for (const building of sky.buildings) {
    rect(context, palette.far, building.x + pointerShift * 0.25, ground - building.height, building.width, building.height);
    for (let y = ground - building.height + 3; y < ground - 3; y += 5) rect(context, palette.window, building.x + pointerShift * 0.25 + 2, y, 2, 2);
  }
}

function drawRoom(context: Context, world: World, palette: ScenePalette): void {
  const { width, height, ground, rack, shelf, desk, bag, pad, plant } = world.layout;
  rect(context, palette.floor, 0, ground, width, height - ground);
  rect(context, palette["floor-2"], 0, ground + 6, width, 2);
  rect(context, palette.edge, 0, ground, width, 1);
  // Server rack with its lights.
  rect(context, palette.shade, rack, ground - 30, 12, 30);
  for (let y = ground - 27; y < ground - 2; y += 5) rect(context, Math.floor(world.time / 600 + y) % 5 === 0 ? palette["led-alert"] : palette["led-ok"], rack + 2, y, 1, 1);
  rect(context, palette.led, rack + 8, ground - 27, 2, 1);
  // Shelf with six slots.
  rect(context, palette.wood, shelf, ground - 22, 26, 2);
  rect(context, palette.wood, shelf, ground - 12, 26, 2);
  world.slots.forEach((slot, index) => {
    if (slot === "empty") return;
    const x = shelf + 2 + (index % 3) * 8;
    const y = index < 3 ? ground - 28 : ground - 18;
    const leaving = slot === "install";
    rect(context, leaving ? palette["box-2"] : palette.box, x, y + (leaving ? -2 : 0), 6, 6);
    rect(context, palette.tape, x + 2, y + (leaving ? -2 : 0), 2, 6);
  });
  // Desk with the typist's screen.
  rect(context, palette.wood, desk - 8, ground - 9, 22, 2);
  rect(context, palette.wood, desk - 7, ground - 7, 2, 7);
  rect(context, palette.wood, desk + 11, ground - 7, 2, 7);
  rect(context, palette.screen, desk - 4, ground - 20, 14, 10);
  world.screen.forEach((line, row) => rect(context, palette.code, desk - 3, ground - 19 + row * 2, Math.min(12, line.length), 1));
  // Sleeping bag and plant.
  rect(context, palette.bag, bag - 10, ground - 3, 20, 3);
  rect(context, palette["bag-2"], bag - 10, ground - 4, 6, 2);
  rect(context, palette.pot, plant - 3, ground - 6, 7, 6);
  rect(context, palette.leaf, plant - 5, ground - 13, 11, 7);
  // Landing pad, chute and the boxes waiting or falling.
  rect(context, palette["chute-2"], pad - 6, ground - 1, 16, 1);
  rect(context, palette.chute, pad - 5, 0, 14, 6);
  for (let i = 0; i < world.waiting + world.landed.length; i += 1) {
    rect(context, palette.box, pad - 1, ground - 7 - i * 6, 6, 6);
    rect(context, palette.tape, pad + 1, ground - 7 - i * 6, 2, 6);
  }
  if (world.falling) {
    const left = Math.max(0, world.falling.landAt - world.time);
    const y = ground - 7 - (world.waiting + world.landed.length) * 6 - left * 0.08;
    rect(context, palette.box, pad - 1, y, 6, 6);
  }
}

function drawFigure(context: Context, world: World, figure: Figure, palette: ScenePalette): void {
  const image = renderPose(figure.id, poseOf(world, figure));
  const ground = figure.role === "card" ? world.layout.ground : world.layout.ground + (figure.lane === "front" ? 4 : 0);
  const { width, height } = image;
  const x = Math.round(figure.x - width / 2);
  const y = Math.round(ground - height - jumpHeight(figure, world.time));
  context.drawImage(image, x, y, width, height);
  if (figure.box) rect(context, palette.box, figure.x - 3, y - 2, 6, 5);
  if (figure.emote) {
    rect(context, palette.emote, figure.x - 3, y - 8, 7, 7);
    context.fillStyle = visible(palette["emote-ink"]) ? palette["emote-ink"] : "#000";
    if (figure.emote.kind === "heart") {
      context.fillRect(Math.round(figure.x - 2), y - 6, 2, 2);
      context.fillRect(Math.round(figure.x + 1), y - 6, 2, 2);
      context.fillRect(Math.round(figure.x - 1), y - 4, 3, 2);
    } else {
      context.fillRect(Math.round(figure.x), y - 7, 1, 3);
      context.fillRect(Math.round(figure.x), y - 3, 1, 1);
      if (figure.emote.kind === "?") context.fillRect(Math.round(figure.x - 1), y - 7, 1, 1);
    }
  }
}

export type SkyMotion = { birdAt: number; birdUntil: number; starAt: number; starUntil: number };

/** Draws one frame of the scene: sky, room, boxes, figures, emotes and the sleeper's "z"s. */
export function drawScene(context: Context, world: World, sky: Sky, motion: SkyMotion, palette: ScenePalette, pointerFraction: number): void {
  const shift = Math.round((0.5 - pointerFraction) * 4);
  context.clearRect(0, 0, world.layout.width, world.layout.height);
  drawSky(context, world, sky, palette, shift);
  if (world.time < motion.birdUntil) {
    const x = ((world.time - motion.birdAt) / 6000) * world.layout.width;
    rect(context, palette.bird, x, 16, 3, 1);
  }
  if (world.time < motion.starUntil) {
    const t = (world.time - motion.starAt) / 700;
    rect(context, palette.light, world.layout.width * (0.2 + 0.4 * t), 6 + 14 * t, 3, 1);
  }
  drawRoom(context, world, palette);
  const ordered = [...world.figures].sort((a, b) => (a.lane === b.lane ? 0 : a.lane === "front" ? 1 : -1));
  for (const figure of ordered) drawFigure(context, world, figure, palette);
  for (const z of world.zs) {
    const age = (world.time - z.born) / 2400;
    rect(context, palette.ink, z.x + 4 + age * 6, world.layout.ground - 10 - age * 14, 2, 2);
  }
}
