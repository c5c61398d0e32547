/**
 * Keeps one section of a long page at the reading line while the page lays itself out (a page started again
 * going back to where it was): the parts above the section still load, grow and shrink after the first scroll to
 * it, at any depth of the page, and each frame the section is found where it now lies and brought back. The hold
 * ends by itself once the page is laid out (nothing on it shows itself loading, no answer the page waits for is
 * still to come, and the section has stayed where it is for a while), or when `end` is called (the person scrolls
 * or chooses another section).
 *
 * Not for a scroll the person asks for: that one scrolls once, smoothly, and lets the page move beneath it.
 */

/** How a part of the page says it is still loading: what comes in its place will have another size. */
const LOADING = '[aria-busy="true"], .ui-skeleton';
/** How long, and over how many frames, the section must stay put on a page with nothing loading. */
const SETTLED_MS = 500;
const SETTLED_FRAMES = 3;

export type HoldPlace = {
  area: HTMLElement;
  section: () => HTMLElement | null;
  /** How far down the area the section comes to the reading line. */
  topOf: (section: HTMLElement) => number;
  /** Whether the area stands where a scroll to `top` ends. */
  arrived: (top: number) => boolean;
  report: () => void;
  /** Whether an answer the page waits for is still to come: what it brings may change the page's size. */
  awaiting: () => boolean;
  /** Told once the hold ends by itself. */
  settled: () => void;
};

export class SectionHold {
  private frame = 0;
  private last: { at: number; height: number; since: number; frames: number } | null = null;

  constructor(private readonly place: HoldPlace) {}

  start(): void {
    this.last = null;
    this.step();
  }

  end(): void {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.last = null;
  }

  /** Brings the section back to the line now, when it has moved off it. */
  keep(): void {
    const { area, section: find, topOf, arrived, report } = this.place;
    const section = find();
    if (section) {
      const top = topOf(section);
      if (!arrived(top)) area.scrollTo?.({ top, behavior: "instant" as ScrollBehavior });
    }
    report();
  }

  private readonly step = () => {
    this.keep();
    if (this.laidOut()) {
      this.end();
      this.place.settled();
      return;
    }
    this.frame = requestAnimationFrame(this.step);
  };

  /** Whether the page around the section is laid out: nothing on it loads, and the section stays where it is. */
  private laidOut(): boolean {
    const { area, section: find, awaiting } = this.place;
    const section = find();
    if (!section || awaiting() || shownPart(area, section).querySelector(LOADING)) {
      this.last = null;
      return false;
    }
    // Where the section lies on the page (not on the screen), and how long the page is: either moves while any
    // part of the page still changes its size.
    const at = area.scrollTop + section.getBoundingClientRect().top - area.getBoundingClientRect().top;
    const height = area.scrollHeight;
    const now = performance.now();
    if (!this.last || Math.abs(this.last.at - at) > 0.5 || this.last.height !== height) {
      this.last = { at, height, since: now, frames: 0 };
      return false;
    }
    this.last.frames += 1;
    return this.last.frames >= SETTLED_FRAMES && now - this.last.since >= SETTLED_MS;
  }
}

/** The part of the area that holds the section (a view of the workspace), and with it what moves the section. */
function shownPart(area: HTMLElement, section: HTMLElement): HTMLElement {
  let part = section;
  while (part.parentElement && part.parentElement !== area) part = part.parentElement;
  return part.parentElement === area ? part : area;
}
