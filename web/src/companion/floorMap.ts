/** How blocked the bottom edge of the page is, sampled in 16-pixel columns and kept 900 ms. */

const INTERACTIVE_SELECTOR = [
  "a[href]", "button", "input", "select", "textarea", "summary", "label", "[contenteditable]", "[contenteditable='true']",
  ...["button", "link", "tab", "menuitem", "menuitemcheckbox", "option", "checkbox", "radio", "switch", "slider", "textbox", "combobox"].map((role) => `[role='${role}']`),
  "[tabindex]:not([tabindex='-1']):not([role='region']):not([role='dialog']):not(dialog):not([popover])",
  ".dock", ".chrome", ".toast",
].join(",");

const TEXT_SELECTOR = "h1,h2,h3,h4,h5,h6,p,li,td,th,dd,dt,code,pre,blockquote,q,label,span,em,strong,time,img,svg,canvas";

/** The score of one element: 2 interactive, 1 text-like, 0 otherwise. */
export function scoreElement(element: Element | null): 0 | 1 | 2 {
  if (!element) return 0;
  if (element.closest(INTERACTIVE_SELECTOR)) return 2;
  if (element.closest(TEXT_SELECTOR)) return 1;
  return 0;
}

export const COLUMN = 16;
const VALID_MS = 900;

type Sample = { score: 0 | 1 | 2; at: number };

export class FloorMap {
  private columns = new Map<number, Sample>();
  private budget = 0;

  constructor(
    private readonly probe: (x: number, y: number) => Element | null,
    private readonly own: (element: Element) => boolean,
  ) {}

  clear(): void {
    this.columns.clear();
  }

  /** Gives the map this frame's budget of new samples. */
  frame(samples = 6): void {
    this.budget = samples;
  }

  private sample(column: number, floor: number, height: number, now: number): 0 | 1 | 2 {
    const known = this.columns.get(column);
    if (known && now - known.at <= VALID_MS) return known.score;
    if (this.budget <= 0) return known?.score ?? 0;
    this.budget -= 1;
    const x = column * COLUMN + COLUMN / 2;
    let score: 0 | 1 | 2 = 0;
    for (const y of [floor - 3, floor - height / 2, floor - height + 3]) {
      const element = this.probe(x, y);
      if (!element || this.own(element)) continue;
      score = Math.max(score, scoreElement(element)) as 0 | 1 | 2;
    }
    this.columns.set(column, { score, at: now });
    return score;
  }

  /** The highest score of the columns between x1 and x2. */
  blocked(x1: number, x2: number, floor: number, height: number, now: number): 0 | 1 | 2 {
    let worst: 0 | 1 | 2 = 0;
    for (let column = Math.floor(x1 / COLUMN); column <= Math.floor(x2 / COLUMN); column += 1) {
      worst = Math.max(worst, this.sample(column, floor, height, now)) as 0 | 1 | 2;
      if (worst === 2) break;
    }
    return worst;
  }
}
