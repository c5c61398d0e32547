import { rootProperty } from "../motionWatch";

export const SCENE_COLOURS = [
  "sky", "sky-2", "far", "window", "cloud", "cloud-2", "star", "sun", "sun-2", "moon", "crater", "floor", "floor-2",
  "edge", "shade", "wood", "bag", "bag-2", "leaf", "pot", "box", "box-2", "tape", "chute", "chute-2", "led", "led-ok",
  "led-alert", "screen", "code", "ink", "paper", "light", "emote", "emote-ink", "bird",
] as const;

export type SceneColour = (typeof SCENE_COLOURS)[number];
export type ScenePalette = Record<SceneColour, string>;

/** The scene's colours from the page's `--en-*` properties; read again when the theme or motion changes. */
export function readPalette(): ScenePalette {
  const palette = {} as ScenePalette;
  for (const name of SCENE_COLOURS) palette[name] = rootProperty(`--en-${name}`, "transparent");
  return palette;
}

/** Whether a colour would draw anything. */
export function visible(colour: string): boolean {
  return colour !== "" && colour !== "transparent" && !/^rgba\([^)]*,\s*0\)$/.test(colour);
}
