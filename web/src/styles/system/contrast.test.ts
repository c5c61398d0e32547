import { describe, expect, test } from "vitest";
import tokensCss from "./tokens.css?raw";

type Rgba = [number, number, number, number];

/** The colour tokens one theme paints with: the light blocks, and for dark the light ones overridden. */
function themeColours(theme: "light" | "dark"): Map<string, string> {
  const colours = new Map<string, string>();
  for (const [, selector, body] of tokensCss.matchAll(/(:root|html\[data-theme="dark"\])\s*\{([^}]*)\}/g)) {
    if (theme === "light" && selector !== ":root") continue;
    for (const [, name, value] of body.matchAll(/(--sys-[a-z0-9-]+)\s*:\s*([^;]+);/g)) colours.set(name, value.trim());
  }
  return colours;
}

function parse(colour: string): Rgba {
  const hex = /^#([0-9a-f]{6})$/i.exec(colour);
  if (hex) return [0, 2, 4].map((at) => parseInt(hex[1].slice(at, at + 2), 16)).concat(1) as Rgba;
  const rgba = /^rgba?\(([^)]*)\)$/.exec(colour);
  if (!rgba) throw new Error(`not a plain colour: ${colour}`);
  const [r, g, b, a = 1] = rgba[1].split(",").map(Number);
  return [r, g, b, a];
}

/** A translucent fill painted over an opaque surface. */
function over(top: Rgba, below: Rgba): Rgba {
  const [r, g, b] = [0, 1, 2].map((channel) => top[channel] * top[3] + below[channel] * (1 - top[3]));
  return [r, g, b, 1];
}

function luminance([r, g, b]: Rgba): number {
  const linear = (value: number) => {
    const s = value / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

function ratio(a: Rgba, b: Rgba): number {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

const SURFACES = ["--sys-surface-app", "--sys-surface-raised", "--sys-surface-sunken", "--sys-surface-card"];
// Rows, menu items, chips and tabs lay these over any surface: a hovered or chosen row keeps its text.
const FILLS = [null, "--sys-fill-hover", "--sys-fill-pressed", "--sys-fill-selected"];
const TEXTS = [
  "--sys-text-primary",
  "--sys-text-secondary",
  "--sys-text-tertiary",
  "--sys-text-accent",
  "--sys-text-danger",
  "--sys-text-success",
  "--sys-text-warning",
  "--sys-text-info",
];
// Solid fills and the ink drawn on them in every state they take.
const SOLIDS: [string, string[]][] = [
  ["--sys-accent-ink", ["--sys-accent-fill", "--sys-accent-hover", "--sys-accent-pressed"]],
  ["--sys-tooltip-text", ["--sys-tooltip-bg"]],
  ["--sys-toast-text", ["--sys-toast-bg"]],
];

describe.each(["light", "dark"] as const)("colour contrast of the %s theme", (theme) => {
  const colours = themeColours(theme);
  const colour = (name: string) => parse(colours.get(name) ?? `missing ${name}`);

  test("every text token reaches 4.5:1 on every surface under every row fill", () => {
    const short: string[] = [];
    for (const surface of SURFACES) {
      for (const fill of FILLS) {
        const ground = fill ? over(colour(fill), colour(surface)) : colour(surface);
        for (const text of TEXTS) {
          const measured = ratio(colour(text), ground);
          if (measured < 4.5) short.push(`${text} on ${surface}${fill ? ` + ${fill}` : ""}: ${measured.toFixed(2)}`);
        }
      }
    }
    expect(short).toEqual([]);
  });

  test("ink on solid fills reaches 4.5:1 in every state", () => {
    const short = SOLIDS.flatMap(([ink, fills]) =>
      fills.map((fill) => [fill, ratio(colour(ink), colour(fill))] as const).filter(([, measured]) => measured < 4.5).map(([fill, measured]) => `${ink} on ${fill}: ${measured.toFixed(2)}`),
    );
    expect(short).toEqual([]);
  });

  test("the focus ring reaches 3:1 against every surface", () => {
    expect(colours.get("--sys-focus-ring")).toMatch(/var\(--sys-focus-color\)$/);
    const short = SURFACES.map((surface) => [surface, ratio(colour("--sys-focus-color"), colour(surface))] as const)
      .filter(([, measured]) => measured < 3)
      .map(([surface, measured]) => `${surface}: ${measured.toFixed(2)}`);
    expect(short).toEqual([]);
  });
});
