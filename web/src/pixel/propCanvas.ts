import { PROP_HEIGHT, PROP_WIDTH, propRuns } from "./props";

/** A prop painted on a 16 × 14 canvas; letters without a colour stay empty. */
export function propCanvas(name: string, colours: Partial<Record<string, string>>): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = PROP_WIDTH;
  canvas.height = PROP_HEIGHT;
  const context = canvas.getContext("2d");
  if (!context) return canvas;
  for (const run of propRuns(name)) {
    const colour = colours[run.letter];
    if (!colour) continue;
    context.fillStyle = colour;
    context.fillRect(run.x, run.y, run.length, 1);
  }
  return canvas;
}
