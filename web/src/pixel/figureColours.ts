import { hasFigure, letterColour, spriteOf } from "./sprites";

export type FigureColourMap = { rows: string[]; colours: Record<string, string>; rowScale: 1 | 2 };

/** A figure's rows and the colour of each letter it uses, for art drawn outside the sprite; unknown ids use claude. */
export function figureColourMap(asked: string): FigureColourMap {
  const id = hasFigure(asked) ? asked : "claude";
  const sprite = spriteOf(id, "claude");
  const colours: Record<string, string> = {};
  for (const row of sprite.rows) for (const letter of row) if (letter !== "." && !colours[letter]) colours[letter] = letterColour(sprite, letter);
  return { rows: sprite.rows, colours, rowScale: id === "claude" ? 2 : 1 };
}
