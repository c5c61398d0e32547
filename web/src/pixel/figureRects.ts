import { hasFigure, letterColour, spriteOf } from "./sprites";

export type CellPart = "body" | "eye" | "near" | "far" | "arm" | "hand";

export type FigureRect = { x: number; y: number; width: number; height: number; colour: string; part: CellPart };

export type FigureDrawing = {
  /** The id actually drawn: an unknown id draws codex. */
  id: string;
  rects: FigureRect[];
  width: number;
  height: number;
  /** Figures drawn on square tiles keep their aspect ratio. */
  tiled: boolean;
};

const PARTS: Record<string, CellPart> = { E: "eye", L: "near", M: "far", A: "arm", R: "hand" };

const drawings = new Map<string, FigureDrawing>();

/** The rectangles of a figure's SVG drawing, hands last. */
export function figureDrawing(asked: string): FigureDrawing {
  const id = hasFigure(asked) ? asked : "codex";
  const known = drawings.get(id);
  if (known) return known;
  const sprite = spriteOf(id);
  const cellWidth = sprite.tile ?? 4;
  const cellHeight = sprite.tile ?? (id === "claude" ? 7 : 4);
  const rects: FigureRect[] = [];
  const hands: FigureRect[] = [];
  sprite.rows.forEach((row, y) => {
    [...row].forEach((letter, x) => {
      if (letter === ".") return;
      const part = PARTS[letter] ?? "body";
      const rect = { x: x * cellWidth, y: y * cellHeight, width: cellWidth, height: cellHeight, colour: letterColour(sprite, letter), part };
      (part === "hand" ? hands : rects).push(rect);
    });
  });
  const columns = Math.max(...sprite.rows.map((row) => row.length));
  const drawing = {
    id,
    rects: [...rects, ...hands],
    width: columns * cellWidth,
    height: sprite.rows.length * cellHeight,
    tiled: sprite.tile !== undefined,
  };
  drawings.set(id, drawing);
  return drawing;
}
