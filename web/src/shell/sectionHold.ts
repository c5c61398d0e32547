/**
 * Keeps one section of a long page at the reading line while the page lays itself out: a section chosen in the
 * tray, or the one a page started again goes back to. The parts above the section still load, grow and shrink
 * after the scroll to it (an answer the page waited for, a list that arrives), at any depth of the page, and the
 * browser keeps the scroll where it was while they push the section down; each frame, and each change of what the
 * area holds, the section is found where it now lies and brought back (on a busy machine frames come seconds
 * apart, and a script reading the page between them finds it in place too). A smooth scroll towards it is aimed
 * again when its place moves during the flight.
 *
 * The hold ends by itself once the page is laid out (nothing on it shows itself loading, no answer the page waits
 * for is still to come, and the section has stayed where it is for a while), when the area is scrolled by anything
 * but the hold (a script of the page's own, a scroll bar), or when `end` is called (the person scrolls or chooses
 * another section).
 */

/** How a part of the page says it is still loading: what comes in its place will have another size. */
const LOADING = '[aria-busy="true"], .ui-skeleton';
/** How long, and over how many frames, the section must stay put on a page with nothing loading. */
const SETTLED_MS = 500;
const SETTLED_FRAMES = 3;
/** A smooth scroll that has not arrived after this (the browser dropped it) lands at once instead. */
const LONGEST_FLIGHT_MS = 5000;
/** How far the scroll may stray from where the hold left it before it counts as another's scroll. */
const STRAY_PX = 2;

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
  private active = false;
  private changes: MutationObserver | null = null;
  private last: { at: number; height: number; since: number; frames: number } | null = null;
  /** A smooth scroll under way towards the section: where it goes, and until when it may take. */
  private flight: { top: number; until: number } | null = null;
  /** Where the hold left the scroll; none before the section first came to the line. */
  private placed: number | null = null;

  constructor(private readonly place: HoldPlace) {}

  /** Brings the section to the line and holds it there: smoothly as a person's choice asks, else at once. */
  start(behavior: "smooth" | "instant" = "instant"): void {
    this.end();
    this.active = true;
    const section = this.place.section();
    if (behavior === "smooth" && section) {
      const top = this.place.topOf(section);
      if (!this.place.arrived(top)) this.fly(top);
    }
    this.frame = requestAnimationFrame(this.step);
    if (typeof MutationObserver !== "undefined") {
      this.changes = new MutationObserver(() => this.keep());
      this.changes.observe(this.place.area, { childList: true, subtree: true, characterData: true, attributes: true });
    }
    this.keep();
  }

  end(): void {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.changes?.disconnect();
    this.changes = null;
    this.active = false;
    this.last = null;
    this.flight = null;
    this.placed = null;
  }

  /** Brings the section back to the line now, when it has moved off it; false once the hold has ended. */
  keep(): boolean {
    if (!this.active) return false;
    const { area, section: find, topOf, arrived, report } = this.place;
    if (this.strayed()) {
      this.letGo();
      return false;
    }
    const section = find();
    if (section) {
      const top = topOf(section);
      if (this.flight && (arrived(top) || performance.now() > this.flight.until)) this.flight = null;
      if (this.flight) {
        if (Math.abs(this.flight.top - top) > 0.5) this.fly(top);
      } else {
        if (!arrived(top)) area.scrollTo?.({ top, behavior: "instant" as ScrollBehavior });
        this.placed = area.scrollTop;
      }
    }
    report();
    return true;
  }

  /** Aims a smooth scroll at `top`; one aimed again keeps the time the first was given. */
  private fly(top: number): void {
    this.flight = { top, until: this.flight?.until ?? performance.now() + LONGEST_FLIGHT_MS };
    this.place.area.scrollTo?.({ top, behavior: "smooth" });
  }

  private letGo(): void {
    this.end();
    this.place.settled();
  }

  private readonly step = () => {
    if (!this.keep()) return;
    if (this.laidOut()) {
      this.letGo();
      return;
    }
    this.frame = requestAnimationFrame(this.step);
  };

  /**
   * Whether something else scrolled the area since the hold last placed it. The browser pulling the scroll up
   * to the end of a page that became shorter is none: the hold takes the section back once the page is long
   * enough again.
   */
  private strayed(): boolean {
    if (this.flight || this.placed === null) return false;
    const { scrollTop, scrollHeight, clientHeight } = this.place.area;
    if (Math.abs(scrollTop - this.placed) <= STRAY_PX) return false;
    const pulledToTheEnd = scrollTop < this.placed && scrollHeight - clientHeight - scrollTop <= STRAY_PX;
    return !pulledToTheEnd;
  }

  /** Whether the page around the section is laid out: nothing on it loads, and the section stays where it is. */
  private laidOut(): boolean {
    const { area, section: find, awaiting } = this.place;
    const section = find();
    if (!section || this.flight || awaiting() || shownPart(area, section).querySelector(LOADING)) {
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
