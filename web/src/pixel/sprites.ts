/**
 * The agents' pixel figures: one row string per pixel row, one letter per pixel ("." is empty).
 * B body, E eye, A arm, R hand, L near foot, M far foot, H/G shading, D/K/W/S accents,
 * r/y/g/b signal colours. Every figure stands on its feet row and faces the same way.
 */
export type FigureSprite = {
  rows: string[];
  body: string;
  dark: string;
  eyes: string;
  palette?: Record<string, string>;
  tile?: number;
};

const INK = "oklch(11% 0.006 265)";
const WHITE = "oklch(97% 0.003 265)";

/** A colour mixed toward ink in the oklch space; `share` is the part of `colour` kept. */
export function mixWithInk(colour: string, share: number): string {
  return `color-mix(in oklch, ${colour} ${share}%, ${INK})`;
}

function oneColour(c: string, rows: string[]): FigureSprite {
  return { rows, body: c, dark: mixWithInk(c, 58), eyes: WHITE, tile: 5, palette: { H: INK, G: mixWithInk(c, 30) } };
}

type Face = "dot" | "wide" | "tall" | "visor" | "mono";
type Spec = { w: number; h: number; c: string; c2?: string; eyes?: string; crown: string[]; face: Face; mark: string };

function centred(text: string, width: number, fill = "."): string {
  const left = Math.floor((width - text.length) / 2);
  return fill.repeat(left) + text + fill.repeat(width - left - text.length);
}

function put(row: string, at: number, letter: string): string {
  return row.slice(0, at) + letter + row.slice(at + 1);
}

/** Lays out a standing figure: crown rows, a body with face, arms and a mark, then the feet. */
function buildRows(spec: Spec): string[] {
  const { w, h } = spec;
  const bodyWidth = w - 4;
  const bodyRows = h - spec.crown.length - 1;
  const armRow = Math.min(bodyRows - 2, Math.max(2, Math.floor(bodyRows / 2)));
  const markRow = bodyRows - 2 === armRow ? armRow : bodyRows - 2;
  const leftEye = 2;
  const rightEye = bodyWidth - 3;
  const body: string[] = [];
  for (let y = 0; y < bodyRows; y += 1) {
    let row = "B".repeat(bodyWidth);
    if (y === 0) row = "." + "B".repeat(bodyWidth - 2) + ".";
    if (y === bodyRows - 1) row = "G" + "B".repeat(bodyWidth - 2) + "G";
    const eyeRow = y === 1 || (spec.face === "tall" && y === 2);
    if (eyeRow) {
      if (spec.face === "visor") row = "B" + "S".repeat(bodyWidth - 2) + "B";
      if (spec.face === "mono") {
        const mid = Math.floor(bodyWidth / 2) - 1;
        row = put(put(row, mid, "E"), mid + 1, "E");
      } else {
        row = put(put(row, leftEye, "E"), rightEye, "E");
        if (spec.face === "wide") row = put(put(row, leftEye + 1, "E"), rightEye - 1, "E");
      }
    }
    if (y === markRow && spec.mark) {
      const start = Math.floor((bodyWidth - spec.mark.length) / 2);
      for (let i = 0; i < spec.mark.length; i += 1) if (spec.mark[i] !== ".") row = put(row, start + i, spec.mark[i]);
    }
    body.push(y === armRow ? "AA" + row + "RR" : ".." + row + "..");
  }
  let feet = ".".repeat(w);
  feet = put(put(feet, 3, "L"), 5, "M");
  feet = put(put(feet, w - 6, "L"), w - 4, "M");
  return [...spec.crown.map((row) => centred(row, w)), ...body, feet];
}

function fromSpec(spec: Spec): FigureSprite {
  const { c } = spec;
  return {
    rows: buildRows(spec),
    body: c,
    dark: mixWithInk(c, 58),
    eyes: spec.eyes ?? INK,
    tile: 5,
    palette: {
      H: INK,
      S: INK,
      G: mixWithInk(c, 30),
      D: mixWithInk(c, 58),
      K: spec.c2 ?? c,
      W: WHITE,
      r: "oklch(63% 0.22 28)",
      y: "oklch(84% 0.16 85)",
      g: "oklch(68% 0.17 145)",
      b: "oklch(64% 0.17 255)",
    },
  };
}

const SPECS: Record<string, Spec> = {
  grok: { w: 14, h: 11, c: "oklch(97% 0.003 265)", crown: ["S.....S", ".S...S."], face: "visor", mark: "SS" },
  openclaw: { w: 16, h: 11, c: "oklch(66% 0.2 22)", eyes: WHITE, crown: ["BB....BB", "BBB..BBB"], face: "dot", mark: "WW" },
  kimi: { w: 14, h: 11, c: "oklch(90% 0.01 250)", c2: "oklch(64% 0.19 255)", crown: ["KK", "KKKK"], face: "wide", mark: "KK" },
  qwen: { w: 14, h: 11, c: "oklch(62% 0.2 285)", c2: "oklch(80% 0.11 285)", crown: ["K..K", "KKKK"], face: "dot", mark: "KKK" },
  gemini: { w: 16, h: 11, c: "oklch(68% 0.16 255)", c2: "oklch(65% 0.18 305)", crown: ["K", "KKK"], face: "tall", mark: "K" },
  pi: { w: 14, h: 8, c: "oklch(82% 0.1 20)", crown: ["SSSSSS"], face: "dot", mark: "" },
  aider: { w: 14, h: 10, c: "oklch(76% 0.19 142)", crown: ["G", "GGG"], face: "wide", mark: "WW" },
  goose: { w: 14, h: 11, c: "oklch(95% 0.005 90)", c2: "oklch(75% 0.16 60)", crown: ["BB", "BBB"], face: "dot", mark: "KKKK" },
  amp: { w: 14, h: 9, c: "oklch(72% 0.16 355)", c2: "oklch(88% 0.08 355)", crown: ["K.K"], face: "dot", mark: "KK" },
  droid: { w: 14, h: 10, c: "oklch(78% 0.02 250)", c2: "oklch(72% 0.18 45)", crown: ["K", "BBBB"], face: "visor", mark: "K.K" },
  vibe: { w: 14, h: 9, c: "oklch(72% 0.19 50)", crown: ["y.y"], face: "wide", mark: "yyy" },
  crush: { w: 14, h: 11, c: "oklch(74% 0.18 345)", c2: "oklch(60% 0.2 295)", crown: ["K.K.K", "KKKKK"], face: "dot", mark: "KK" },
  hermes: { w: 14, h: 9, c: "oklch(80% 0.13 85)", crown: ["W....W"], face: "dot", mark: "y" },
  codebuff: { w: 14, h: 9, c: "oklch(84% 0.18 125)", crown: ["S"], face: "mono", mark: "SS" },
  plandex: { w: 14, h: 10, c: "oklch(72% 0.12 215)", c2: "oklch(84% 0.15 90)", crown: ["KKKK", "B..B"], face: "dot", mark: "KKK" },
  rovo: { w: 14, h: 9, c: "oklch(60% 0.19 260)", c2: "oklch(80% 0.1 240)", crown: ["KKK"], face: "visor", mark: "K" },
  qoder: { w: 14, h: 10, c: "oklch(78% 0.13 185)", c2: "oklch(64% 0.13 185)", eyes: WHITE, crown: ["K", "KKK"], face: "tall", mark: "WW" },
  trae: { w: 16, h: 8, c: "oklch(86% 0.2 150)", eyes: WHITE, crown: ["g..g"], face: "visor", mark: "SS" },
  minimax: { w: 14, h: 9, c: "oklch(63% 0.23 5)", c2: "oklch(84% 0.1 5)", crown: ["K.K"], face: "wide", mark: "KK" },
  mimo: { w: 14, h: 9, c: "oklch(70% 0.2 45)", crown: ["SS"], face: "dot", mark: "WW" },
  cursor: { w: 14, h: 10, c: "oklch(80% 0.005 265)", c2: "oklch(55% 0.005 265)", crown: ["KK", "KKKK"], face: "mono", mark: "K" },
  copilot: { w: 14, h: 10, c: "oklch(76% 0.07 270)", crown: ["SSSS", "S..S"], face: "wide", mark: "WW" },
  kiro: { w: 14, h: 9, c: "oklch(66% 0.2 295)", crown: ["B..B"], face: "tall", mark: "W" },
  cline: { w: 14, h: 9, c: "oklch(90% 0.03 230)", crown: ["b"], face: "dot", mark: "SS" },
  kilo: { w: 14, h: 10, c: "oklch(89% 0.17 105)", crown: ["S.S.S", "SSSSS"], face: "dot", mark: "SSS" },
  junie: { w: 14, h: 8, c: "oklch(82% 0.19 135)", c2: "oklch(70% 0.14 195)", eyes: WHITE, crown: ["K"], face: "wide", mark: "K" },
  augment: { w: 14, h: 9, c: "oklch(76% 0.15 160)", crown: ["g"], face: "dot", mark: "WW" },
  zed: { w: 14, h: 9, c: "oklch(62% 0.18 265)", crown: ["WWW"], face: "visor", mark: "W" },
  devin: { w: 14, h: 9, c: "oklch(74% 0.1 200)", c2: "oklch(85% 0.15 90)", crown: ["KKKK"], face: "dot", mark: "KK" },
  codebuddy: { w: 14, h: 9, c: "oklch(70% 0.14 240)", c2: "oklch(62% 0.2 290)", crown: ["KK..KK"], face: "wide", mark: "KK" },
  blackbox: { w: 14, h: 8, c: "oklch(34% 0.01 265)", eyes: WHITE, crown: ["W"], face: "visor", mark: "WW" },
  codegpt: { w: 14, h: 10, c: "oklch(66% 0.17 280)", crown: ["S", "SSS"], face: "dot", mark: "W" },
  openhands: { w: 14, h: 9, c: "oklch(86% 0.15 95)", crown: ["BB..BB"], face: "wide", mark: "y" },
  "swe-agent": { w: 14, h: 9, c: "oklch(72% 0.17 55)", c2: "oklch(32% 0.01 265)", crown: ["KKKK"], face: "dot", mark: "KK" },
  "mini-swe-agent": { w: 14, h: 10, c: "oklch(82% 0.12 65)", c2: "oklch(32% 0.01 265)", crown: ["KK", "KKKK"], face: "dot", mark: "K" },
  jules: { w: 14, h: 8, c: "oklch(66% 0.2 320)", crown: ["W"], face: "tall", mark: "W" },
  replit: { w: 14, h: 9, c: "oklch(68% 0.2 42)", crown: ["r.r"], face: "dot", mark: "WW" },
  "open-swe": { w: 14, h: 10, c: "oklch(70% 0.13 190)", c2: "oklch(85% 0.15 90)", crown: ["K", "KKK"], face: "wide", mark: "KK" },
  "gitlab-duo": { w: 14, h: 10, c: "oklch(70% 0.19 42)", c2: "oklch(82% 0.15 70)", crown: ["K....K", "KK..KK"], face: "dot", mark: "KK" },
};

const MAIN: Record<string, FigureSprite> = {
  claude: {
    rows: ["...BBBBBBBBBBBB...", "...BBEBBBBBBEBB...", ".AABBBBBBBBBBBBRR.", "...BBBBBBBBBBBB...", "....L.M....L.M...."],
    body: "#df906f",
    dark: "#a65c43",
    eyes: "#241d1a",
  },
  antigravity: {
    rows: [
      ".......yy.......",
      "......BBBB......",
      "....BBBBBBBB....",
      "...BBEBBBBEBB...",
      "...BBEBBBBEBB...",
      ".AABBBBBBBBBBRR.",
      "...BBBBBBBBBB...",
      "...BBBGGGGBBB...",
      "....BB....BB....",
      "....L.M..L.M....",
    ],
    body: "#8baaff",
    dark: "#536cb4",
    eyes: "#192442",
  },
  codex: oneColour("oklch(66% 0.17 258)", [
    "....HHHHHHHH....",
    "...HBBBBBBBBH...",
    "...BBBBBBBBBB...",
    "...BBEBBBBEBB...",
    "...BBEBBBBEBB...",
    ".AABBBBBBBBBBRR.",
    "...BBBGGGGBBB...",
    "...BBBBBBBBBB...",
    "...GBBBBBBBBG...",
    "....L.M..L.M....",
  ]),
  opencode: oneColour("oklch(84% 0.005 265)", [
    "...HHHHHHHH...",
    "..HBBBBBBBBH..",
    "..HBEBBBBEBH..",
    "..HBEBBBBEBH..",
    "..HBBBBBBBBH..",
    "..HHHHHHHHHH..",
    "AABBBGGGGBBBRR",
    "..BBBBBBBBBB..",
    "..BBBBBBBBBB..",
    "..GBBBBBBBBG..",
    "...L.M..L.M...",
  ]),
};

const SPRITES: Record<string, FigureSprite> = {
  ...MAIN,
  ...Object.fromEntries(Object.entries(SPECS).map(([id, spec]) => [id, fromSpec(spec)])),
};

/** Ids that have a figure of their own. */
export const FIGURE_IDS: readonly string[] = Object.keys(SPRITES);

export function hasFigure(id: string): boolean {
  return Object.prototype.hasOwnProperty.call(SPRITES, id);
}

/**
 * The figure an agent is drawn as wherever the page shows agents (the install queue, the dock's island, the
 * install destination dialog, settings): its own, and claude's for an agent without one.
 */
export function figureFor(id: string): string {
  return hasFigure(id) ? id : "claude";
}

/** The figure of an id; an unknown id draws `fallback`. */
export function spriteOf(id: string, fallback: "codex" | "claude" = "codex"): FigureSprite {
  return hasFigure(id) ? SPRITES[id] : SPRITES[fallback];
}

const SIGNALS: Record<string, string> = { r: "#ff706c", y: "#ffca65", g: "#81d9a7", b: "#8baaff" };

/** The colour of one letter of a figure. */
export function letterColour(sprite: FigureSprite, letter: string): string {
  const own = sprite.palette?.[letter];
  if (own) return own;
  if (SIGNALS[letter]) return SIGNALS[letter];
  if (letter === "E") return sprite.eyes;
  if (letter === "L" || letter === "M" || letter === "H" || letter === "G") return sprite.dark;
  return sprite.body;
}
