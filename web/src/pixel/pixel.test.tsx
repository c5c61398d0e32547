import { render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { KNOWN_AGENT_IDS } from "../desktop/agents";
import { stubCanvas } from "../test/canvasStub";
import { AgentFigure, figureUnit } from "./AgentFigure";
import { AgentSprite } from "./AgentSprite";
import { CategoryProp } from "./CategoryProp";
import { categoryArt, topicProp } from "./categoryArt";
import { figureColourMap } from "./figureColours";
import { propCanvas } from "./propCanvas";
import { PROP_NAMES, propRows } from "./props";
import { resetColourCache, resolveColour } from "./resolveColour";
import { FIGURE_IDS, hasFigure, spriteOf } from "./sprites";

const SIZES: Record<string, [number, number]> = {
  claude: [18, 5], antigravity: [16, 10], codex: [16, 10], opencode: [14, 11], grok: [14, 11], openclaw: [16, 11],
  kimi: [14, 11], qwen: [14, 11], gemini: [16, 11], pi: [14, 8], aider: [14, 10], goose: [14, 11], amp: [14, 9],
  droid: [14, 10], vibe: [14, 9], crush: [14, 11], hermes: [14, 9], codebuff: [14, 9], plandex: [14, 10], rovo: [14, 9],
  qoder: [14, 10], trae: [16, 8], minimax: [14, 9], mimo: [14, 9], cursor: [14, 10], copilot: [14, 10], kiro: [14, 9],
  cline: [14, 9], kilo: [14, 10], junie: [14, 8], augment: [14, 9], zed: [14, 9], devin: [14, 9], codebuddy: [14, 9],
  blackbox: [14, 8], codegpt: [14, 10], openhands: [14, 9], "swe-agent": [14, 9], "mini-swe-agent": [14, 10],
  jules: [14, 8], replit: [14, 9], "open-swe": [14, 10], "gitlab-duo": [14, 10],
};

describe("figures", () => {
  it("exist for exactly the 43 known agents, and not for the install-only omp", () => {
    expect([...FIGURE_IDS].sort()).toEqual([...KNOWN_AGENT_IDS].sort());
    expect(KNOWN_AGENT_IDS).toHaveLength(43);
    expect(hasFigure("omp")).toBe(false);
  });

  it.each(Object.entries(SIZES))("%s has its size, feet on the last row and eyes in the upper half", (id, [width, height]) => {
    const { rows } = spriteOf(id);
    expect(rows).toHaveLength(height);
    for (const row of rows) expect(row).toHaveLength(width);
    expect(rows[height - 1]).toMatch(/L/);
    expect(rows[height - 1]).toMatch(/M/);
    const eyeRows = rows.map((row, y) => (row.includes("E") ? y : -1)).filter((y) => y >= 0);
    expect(eyeRows.length).toBeGreaterThan(0);
    for (const y of eyeRows) expect(y).toBeLessThan(height / 2);
  });

  it("draws an unknown id as codex, in cells of the tile size, hidden from assistive technology", () => {
    const { container } = render(<AgentSprite id="nobody" />);
    const svg = container.querySelector("svg")!;
    expect(svg).toHaveClass("pixel-agent", "pixel-codex");
    expect(svg).toHaveAttribute("aria-hidden", "true");
    expect(svg.getAttribute("viewBox")).toBe("0 0 80 50");
    expect(svg.querySelectorAll(".pixel-eye")).toHaveLength(4);
    expect(svg.querySelector('g[data-part="hand"]')?.children.length).toBe(2);
    expect(svg.lastElementChild?.tagName.toLowerCase()).toBe("g");
  });

  it("draws claude's cells four wide and seven tall", () => {
    const { container } = render(<AgentSprite id="claude" />);
    expect(container.querySelector("svg")!.getAttribute("viewBox")).toBe("0 0 72 35");
    expect(container.querySelectorAll(".pixel-foot--near")).toHaveLength(2);
  });

  it("maps colours for the splash, with claude for an unknown id", () => {
    expect(figureColourMap("nobody")).toMatchObject({ rowScale: 2, colours: { B: "#df906f", E: "#241d1a", L: "#a65c43" } });
    expect(figureColourMap("codex").rowScale).toBe(1);
    expect(figureColourMap("kimi").colours.K).toBe("oklch(64% 0.19 255)");
  });
});

describe("category art", () => {
  it.each([
    ["diger", "box", "sand", "tangerine"],
    ["nothing-like-it", "box", "sand", "tangerine"],
    [undefined, "box", "sand", "tangerine"],
    ["kod", "terminal", "teal", "moss"],
    ["site", "browser", "tangerine", "sky"],
  ])("%s draws %s on %s with %s", (category, prop, field, accent) => {
    expect(categoryArt(category)).toEqual({ prop, field, accent });
  });

  it("maps topics to props, pencil otherwise", () => {
    expect(topicProp("siber-guvenlik")).toBe("shield");
    expect(topicProp("anything")).toBe("pencil");
  });

  it("has 21 props on the 16 × 14 grid; an unknown name draws the box", () => {
    expect(PROP_NAMES).toHaveLength(21);
    for (const name of PROP_NAMES) {
      const rows = propRows(name);
      expect(rows.length).toBeLessThanOrEqual(14);
      for (const row of rows) expect(row.length).toBeLessThanOrEqual(16);
    }
    const unknown = render(<CategoryProp name="unknown" />).container.innerHTML;
    const box = render(<CategoryProp name="box" />).container.innerHTML;
    expect(unknown).toBe(box);
  });

  it("paints a prop on canvas only in the colours given", () => {
    const canvas = stubCanvas();
    try {
      propCanvas("box", { K: "#000000" });
      expect(canvas.paints.length).toBeGreaterThan(0);
      expect(new Set(canvas.paints)).toEqual(new Set(["#000000"]));
    } finally {
      canvas.restore();
    }
  });
});

describe("colour resolution", () => {
  afterEach(() => resetColourCache());

  it("caches colours by text but reads style variables again each time", () => {
    const canvas = stubCanvas();
    try {
      resetColourCache();
      expect(resolveColour("#ff0000")).toEqual([255, 0, 0, 255]);
      resolveColour("#ff0000");
      expect(canvas.paints).toHaveLength(1);
      resolveColour("var(--sys-ill-sky)");
      resolveColour("var(--sys-ill-sky)");
      expect(canvas.paints).toHaveLength(3);
      expect(canvas.contexts).toHaveLength(1);
    } finally {
      canvas.restore();
    }
  });
});

describe("AgentFigure", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    [1, 1, 2],
    [1.5, 1, 2],
    [1.25, 1, 3 / 1.25],
    [2, 1, 2],
    [1, 2.4, 4],
    [3, 0.2, 2],
  ])("at pixel ratio %s and scale %s one figure pixel is %s CSS pixels", (ratio, scale, unit) => {
    expect(figureUnit(ratio, scale)).toBeCloseTo(unit, 10);
  });

  it.each([
    ["claude", "claude", "36px", "20px"],
    ["gemini", "gemini", "32px", "22px"],
    ["cursor", "cursor", "28px", "20px"],
    ["kimi", "kimi", "28px", "22px"],
    ["omp", "claude", "36px", "20px"],
  ])("draws %s as the %s figure, claude by its tall cells, the others by fives", (id, drawn, width, height) => {
    vi.stubGlobal("devicePixelRatio", 1);
    const { container } = render(<AgentFigure id={id} />);
    const figure = container.querySelector<HTMLElement>(".agent-figure")!;
    expect(figure.dataset.agent).toBe(drawn);
    expect(figure.querySelector("svg")).toHaveClass(`pixel-${drawn}`);
    expect(figure).toHaveAttribute("aria-hidden", "true");
    expect([figure.style.width, figure.style.height]).toEqual([width, height]);
  });

  it("sizes tiled figures by fives", () => {
    vi.stubGlobal("devicePixelRatio", 2);
    const { container } = render(<AgentFigure id="codex" scale={2} />);
    const figure = container.querySelector<HTMLElement>(".agent-figure")!;
    expect([figure.style.width, figure.style.height]).toEqual(["64px", "40px"]);
  });
});
