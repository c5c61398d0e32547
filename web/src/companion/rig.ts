import type { FigureColourMap } from "../pixel/figureColours";

/** A figure taken apart for posing: body pixels, two legs, two arms, eyes, and where it may squash and widen. */

export type RigPixel = { x: number; y: number; colour: string };
export type Box = { left: number; top: number; right: number; bottom: number };

export type Rig = {
  cols: number;
  rows: number;
  body: RigPixel[];
  legs: [RigPixel[], RigPixel[]];
  arms: [RigPixel[], RigPixel[]];
  eyes: { pixels: RigPixel[]; box: Box; under: string }[];
  eyeTop: number;
  eyeBottom: number;
  legTop: number;
  legH: number;
  mouth: { x: number; y: number; colour: string } | null;
  blush: [number, number][] | null;
  squashRows: number[];
  widthCols: number[];
  canvas: { width: number; height: number; anchorX: number; anchorY: number };
  armLift: number;
  /** The most common colour of the drawn figure, for the outline check. */
  mainColour: string;
};

const BODY_LETTER = (letter: string) => letter !== "." && letter !== "E" && letter !== "L" && letter !== "M" && letter !== "A" && letter !== "R";

function trim(rows: string[]): string[] {
  let kept = rows.filter((row) => /[^.]/.test(row));
  const width = Math.max(0, ...kept.map((row) => row.length));
  kept = kept.map((row) => row.padEnd(width, "."));
  let first = width;
  let last = -1;
  for (const row of kept)
    for (let x = 0; x < row.length; x += 1)
      if (row[x] !== ".") {
        first = Math.min(first, x);
        last = Math.max(last, x);
      }
  return last < 0 ? [] : kept.map((row) => row.slice(first, last + 1));
}

function byMiddleOutward(values: number[]): number[] {
  if (values.length === 0) return [];
  const middle = (values[0] + values[values.length - 1]) / 2;
  return [...values].sort((a, b) => Math.abs(a - middle) - Math.abs(b - middle) || a - b);
}

/** Builds the rig of a figure: each letter a block 2 pixels wide and 2 × row scale pixels tall. */
export function buildRig(map: FigureColourMap): Rig {
  const letters = trim(map.rows);
  const bw = 2;
  const bh = 2 * map.rowScale;
  const colourOf = (letter: string) => map.colours[letter] ?? "#000";
  const letterAt = (x: number, y: number) => letters[Math.floor(y / bh)]?.[Math.floor(x / bw)] ?? ".";
  const cols = (letters[0]?.length ?? 0) * bw;
  const rows = letters.length * bh;
  const body: RigPixel[] = [];
  const legs: [RigPixel[], RigPixel[]] = [[], []];
  const arms: [RigPixel[], RigPixel[]] = [[], []];
  const eyePixels: RigPixel[] = [];
  const counts = new Map<string, number>();
  for (let y = 0; y < rows; y += 1)
    for (let x = 0; x < cols; x += 1) {
      const letter = letterAt(x, y);
      if (letter === ".") continue;
      const pixel = { x, y, colour: colourOf(letter) };
      counts.set(pixel.colour, (counts.get(pixel.colour) ?? 0) + 1);
      if (letter === "L") legs[0].push(pixel);
      else if (letter === "M") legs[1].push(pixel);
      else if (letter === "A") arms[0].push(pixel);
      else if (letter === "R") arms[1].push(pixel);
      else if (letter === "E") eyePixels.push(pixel);
      else body.push(pixel);
    }
  const legRows = [...legs[0], ...legs[1]].map((p) => p.y);
  const legTop = legRows.length ? Math.min(...legRows) : rows;
  const eyes = groupEyes(eyePixels, (x, y) => letterAt(x, y), colourOf);
  const eyeTop = eyes.length ? Math.min(...eyes.map((e) => e.box.top)) : 0;
  const eyeBottom = eyes.length ? Math.max(...eyes.map((e) => e.box.bottom)) : 0;
  const mouth = findMouth(eyes, letterAt, colourOf, map.rowScale);
  const blush = findBlush(eyes, letterAt);
  const mouthRows = mouth ? [mouth.y, mouth.y + 1] : [];
  const below = [];
  for (let y = eyeBottom + 1; y < legTop; y += 1) if (!mouthRows.includes(y)) below.push(y);
  const above = [];
  for (let y = 0; y < eyeTop; y += 1) if (!mouthRows.includes(y)) above.push(y);
  const eyeCols = new Set(eyePixels.map((p) => p.x));
  const mouthCols = mouth ? [0, 1, 2, 3].map((i) => mouth.x + i) : [];
  const centre = (cols - 1) / 2;
  const free = Array.from({ length: cols }, (_, x) => x).filter((x) => !eyeCols.has(x));
  const near = free.filter((x) => Math.abs(x - centre) <= cols / 4);
  const rank = (x: number) => Math.abs(x - centre) + (mouthCols.includes(x) ? cols : 0);
  const widthCols = [...near.sort((a, b) => rank(a) - rank(b)), ...free.filter((x) => !near.includes(x)).sort((a, b) => Math.abs(a - centre) - Math.abs(b - centre))];
  const armTop = Math.min(rows, ...[...arms[0], ...arms[1]].map((p) => p.y));
  let mainColour = "#000";
  let best = 0;
  for (const [colour, count] of counts) if (count > best) [mainColour, best] = [colour, count];
  return {
    cols,
    rows,
    body,
    legs,
    arms,
    eyes,
    eyeTop,
    eyeBottom,
    legTop,
    legH: rows - legTop,
    mouth,
    blush,
    squashRows: [...byMiddleOutward(below), ...byMiddleOutward(above)],
    widthCols,
    canvas: { width: cols + 12, height: rows + 11, anchorX: (cols + 12) / 2, anchorY: 8 + rows },
    armLift: Math.min(7, Math.max(3, eyeTop - armTop + 2)),
    mainColour,
  };
}

function groupEyes(pixels: RigPixel[], letterAt: (x: number, y: number) => string, colourOf: (letter: string) => string): Rig["eyes"] {
  const left = new Set(pixels.map((p) => `${p.x},${p.y}`));
  const groups: Rig["eyes"] = [];
  for (const start of pixels) {
    if (!left.has(`${start.x},${start.y}`)) continue;
    const group: RigPixel[] = [];
    const queue = [start];
    left.delete(`${start.x},${start.y}`);
    while (queue.length) {
      const p = queue.pop()!;
      group.push(p);
      for (const q of pixels)
        if (left.has(`${q.x},${q.y}`) && Math.abs(q.x - p.x) <= 1 && Math.abs(q.y - p.y) <= 1) {
          left.delete(`${q.x},${q.y}`);
          queue.push(q);
        }
    }
    const box = {
      left: Math.min(...group.map((p) => p.x)),
      top: Math.min(...group.map((p) => p.y)),
      right: Math.max(...group.map((p) => p.x)),
      bottom: Math.max(...group.map((p) => p.y)),
    };
    groups.push({ pixels: group, box, under: colourOf(mostCommonNeighbour(group, letterAt)) });
  }
  return groups.sort((a, b) => a.box.left - b.box.left);
}

function mostCommonNeighbour(group: RigPixel[], letterAt: (x: number, y: number) => string): string {
  const counts = new Map<string, number>();
  for (const p of group)
    for (let dy = -1; dy <= 1; dy += 1)
      for (let dx = -1; dx <= 1; dx += 1) {
        const letter = letterAt(p.x + dx, p.y + dy);
        if (letter !== "E" && letter !== ".") counts.set(letter, (counts.get(letter) ?? 0) + 1);
      }
  let best = "B";
  let most = 0;
  for (const [letter, count] of counts) if (count > most) [best, most] = [letter, count];
  return best;
}

function findMouth(eyes: Rig["eyes"], letterAt: (x: number, y: number) => string, colourOf: (l: string) => string, rowScale: number): Rig["mouth"] {
  if (eyes.length !== 2) return null;
  const [a, b] = eyes;
  const width = (e: Rig["eyes"][number]) => e.box.right - e.box.left;
  if (width(a) !== width(b) || a.box.top !== b.box.top || a.box.bottom !== b.box.bottom || b.box.left - a.box.right - 1 < 5) return null;
  const centre = (a.box.right + b.box.left + 1) / 2;
  const x = Math.round(centre - 2);
  const y = a.box.bottom + 1 + (rowScale === 2 ? 2 : 1);
  const letter = letterAt(a.box.right + 1, a.box.top);
  if (!BODY_LETTER(letter)) return null;
  for (let dy = 0; dy < 2; dy += 1) for (let dx = 0; dx < 4; dx += 1) if (letterAt(x + dx, y + dy) !== letter) return null;
  return { x, y, colour: colourOf(letter) };
}

function findBlush(eyes: Rig["eyes"], letterAt: (x: number, y: number) => string): Rig["blush"] {
  if (eyes.length < 2) return null;
  const first = eyes[0].box;
  const last = eyes[eyes.length - 1].box;
  const y = first.bottom + 1;
  const spots: [number, number][] = [
    [first.left - 2, y],
    [first.left - 1, y],
    [last.right + 1, y],
    [last.right + 2, y],
  ];
  return spots.every(([x, yy]) => BODY_LETTER(letterAt(x, yy))) ? spots : null;
}
