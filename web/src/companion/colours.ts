import { resolveColour } from "../pixel/resolveColour";

/** The particle and outline colours, from the page's `--pt-*` properties, resolved once to rgba texts. */
export const PARTICLE_DEFAULTS = {
  dust: "#a39d94",
  heart: "#e5484d",
  shine: "#ffffff",
  ink: "#6f6a63",
  alert: "#f08c00",
  sweat: "#5aa9e6",
  spark: "#f5b70a",
  shadow: "rgba(0,0,0,.16)",
  outline: "rgba(0,0,0,.28)",
  page: "#f7f3ec",
} as const;

export const BLUSH = "oklch(72% 0.16 15)";

export type ParticleColours = Record<keyof typeof PARTICLE_DEFAULTS, string>;

function rgba(colour: string): string {
  const [r, g, b, a] = resolveColour(colour);
  return `rgba(${r},${g},${b},${(a / 255).toFixed(3)})`;
}

export function readParticleColours(): ParticleColours {
  const style = getComputedStyle(document.documentElement);
  const colours = {} as ParticleColours;
  for (const [key, fallback] of Object.entries(PARTICLE_DEFAULTS) as [keyof ParticleColours, string][]) {
    const value = style.getPropertyValue(`--pt-${key}`).trim();
    colours[key] = rgba(value || fallback);
  }
  return colours;
}

function luminance([r, g, b]: number[]): number {
  const channel = (v: number) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

/** The WCAG contrast ratio of two colours. */
export function contrastRatio(a: string, b: string): number {
  const la = luminance(resolveColour(a));
  const lb = luminance(resolveColour(b));
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}
