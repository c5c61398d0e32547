import { figureDrawing, type CellPart } from "./figureRects";
import { resolveColour, type Rgba } from "./resolveColour";

export type SpriteCell = { x: number; y: number; colour: Rgba; part: CellPart };

export type SpriteCells = {
  cells: SpriteCell[];
  width: number;
  height: number;
  body: Rgba;
  dark: Rgba;
  at(x: number, y: number): SpriteCell | undefined;
};

const cache = new Map<string, SpriteCells>();

function mostFrequent(colours: Rgba[], fallback: Rgba): Rgba {
  const counts = new Map<string, { colour: Rgba; count: number }>();
  for (const colour of colours) {
    const key = colour.join(",");
    const entry = counts.get(key) ?? { colour, count: 0 };
    entry.count += 1;
    counts.set(key, entry);
  }
  let best: { colour: Rgba; count: number } | undefined;
  for (const entry of counts.values()) if (!best || entry.count > best.count) best = entry;
  return best?.colour ?? fallback;
}

/** A figure as a grid of coloured cells; tall cells (the claude figure's) become two rows each. */
export function spriteCells(id: string): SpriteCells {
  const known = cache.get(id);
  if (known) return known;
  const { rects } = figureDrawing(id);
  const first = rects[0];
  const rowsPerCell = first && first.height > first.width * 1.4 ? 2 : 1;
  const cells: SpriteCell[] = [];
  for (const rect of rects) {
    const colour = resolveColour(rect.colour);
    const x = rect.x / rect.width;
    const y = (rect.y / rect.height) * rowsPerCell;
    for (let row = 0; row < rowsPerCell; row += 1) cells.push({ x, y: y + row, colour, part: rect.part });
  }
  const lookup = new Map<number, SpriteCell>();
  for (const cell of cells) lookup.set(cell.y * 64 + cell.x, cell);
  const result: SpriteCells = {
    cells,
    width: Math.max(0, ...cells.map((cell) => cell.x)) + 1,
    height: Math.max(0, ...cells.map((cell) => cell.y)) + 1,
    body: mostFrequent(cells.filter((cell) => cell.part === "body").map((cell) => cell.colour), [200, 200, 200, 255]),
    dark: mostFrequent(cells.filter((cell) => cell.part === "near" || cell.part === "far").map((cell) => cell.colour), [60, 60, 60, 255]),
    at: (x, y) => lookup.get(y * 64 + x),
  };
  cache.set(id, result);
  return result;
}

export function resetSpriteCells(): void {
  cache.clear();
}
