import { FIGURE_IDS_FOR_COMPANION } from "./figures";

/** The companion's stored choices: the figure ("" is off) and its size. */

export function readFigure(): string | null {
  try {
    const stored = window.localStorage.getItem("quv.buddy");
    if (stored === "") return null;
    return stored !== null && FIGURE_IDS_FOR_COMPANION.includes(stored) ? stored : "claude";
  } catch {
    return "claude";
  }
}

export function writeFigure(id: string | null): void {
  try {
    window.localStorage.setItem("quv.buddy", id ?? "");
  } catch {
    // Dropped: the choice holds for this page only.
  }
}

export function readScale(): 1 | 2 {
  try {
    return window.localStorage.getItem("quv.buddy.scale") === "2" ? 2 : 1;
  } catch {
    return 1;
  }
}

export function writeScale(scale: 1 | 2): void {
  try {
    window.localStorage.setItem("quv.buddy.scale", String(scale));
  } catch {
    // Dropped: the size holds for this page only.
  }
}
