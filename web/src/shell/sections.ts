import { useCallback, useEffect, useRef } from "react";
import { callsAwaitingAnswer } from "../bridge/bridge";
import { SectionHold } from "./sectionHold";

export type SectionTop = { id: string; top: number };

/**
 * Which section of a long page is in view: the last whose top reached the reading line; at the
 * bottom of the page the user's own choice wins while it is still on screen.
 */
export function activeSection(
  sections: SectionTop[],
  readingLine: number,
  bottom: { atBottom: boolean; areaBottom: number; chosen: string | null },
): string | null {
  if (sections.length === 0) return null;
  let computed = 0;
  sections.forEach((section, index) => {
    if (section.top <= readingLine) computed = index;
  });
  if (!bottom.atBottom) return sections[computed].id;
  const candidates = sections.map((section, index) => ({ ...section, index })).filter((section) => section.top < bottom.areaBottom);
  const chosen = candidates.find((section) => section.id === bottom.chosen);
  if (chosen && chosen.index >= computed) return chosen.id;
  return candidates.length > 0 ? candidates[candidates.length - 1].id : sections[computed].id;
}

const CONTENT_TOP_FALLBACK = 148;

/** What the user does to scroll the page themselves, which ends a hold on a section. */
const USER_SCROLLS = ["wheel", "touchstart", "keydown", "pointerdown"] as const;

/** Whether the area stands where a scroll to `top` ends (the page may not reach that far down). */
function arrived(element: HTMLElement, top: number): boolean {
  return Math.abs(element.scrollTop - Math.min(top, element.scrollHeight - element.clientHeight)) <= 2;
}

function contentTop(): number {
  const value = parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--sys-content-top"));
  return Number.isFinite(value) ? value : CONTENT_TOP_FALLBACK;
}

/** How far down the area `section` comes to the reading line's place. */
function topOf(element: HTMLElement, section: HTMLElement): number {
  return Math.max(0, element.scrollTop + section.getBoundingClientRect().top - element.getBoundingClientRect().top - contentTop());
}

/**
 * Follows the scroll of the main area and reports the sub-tab whose section is in view. Its answer scrolls to a
 * section and keeps it at the reading line and reported while the page above it is still laid out
 * (sectionHold.ts): smoothly for a section chosen in the tray, at once for one asked to `hold` (a page started
 * again going back to where it was).
 */
export function useSectionTracking(
  area: React.RefObject<HTMLElement | null>,
  sections: Record<string, string> | undefined,
  report: (subTab: string) => void,
  reducedMotion: boolean,
): (subTab: string, hold?: boolean) => void {
  const chosen = useRef<string | null>(null);
  const held = useRef<string | null>(null);
  const hold = useRef<SectionHold | null>(null);
  const reportRef = useRef(report);
  reportRef.current = report;

  useEffect(() => {
    const element = area.current;
    if (!element || !sections) return;
    let frame = 0;
    let timer = 0;
    const holding = new SectionHold({
      area: element,
      section: () => (held.current ? document.getElementById(sections[held.current] ?? "") : null),
      topOf: (section) => topOf(element, section),
      arrived: (top) => arrived(element, top),
      report: () => held.current && reportRef.current(held.current),
      awaiting: () => callsAwaitingAnswer() > 0,
      settled: () => (held.current = null),
    });
    hold.current = holding;
    const update = () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
      // Until the hold ends, the chosen section stays reported, however long its scroll takes on a busy machine.
      if (held.current && holding.keep()) return;
      const atBottom = element.scrollHeight - element.scrollTop - element.clientHeight <= 2;
      const box = element.getBoundingClientRect();
      const tops = Object.entries(sections).flatMap(([subTab, id]) => {
        const section = document.getElementById(id);
        return section ? [{ id: subTab, top: section.getBoundingClientRect().top }] : [];
      });
      if (!atBottom) chosen.current = null;
      const active = activeSection(tops, box.top + contentTop() + 24, { atBottom, areaBottom: box.bottom, chosen: chosen.current });
      if (active) reportRef.current(active);
    };
    const schedule = () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
      frame = requestAnimationFrame(update);
      timer = window.setTimeout(update, 120);
    };
    const takeOver = () => {
      held.current = null;
      holding.end();
    };
    element.addEventListener("scroll", schedule, { passive: true });
    element.addEventListener("scrollend", schedule);
    for (const kind of USER_SCROLLS) element.addEventListener(kind, takeOver, { passive: true });
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(schedule) : null;
    observer?.observe(element);
    return () => {
      element.removeEventListener("scroll", schedule);
      element.removeEventListener("scrollend", schedule);
      for (const kind of USER_SCROLLS) element.removeEventListener(kind, takeOver);
      observer?.disconnect();
      holding.end();
      if (hold.current === holding) hold.current = null;
      held.current = null;
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [area, sections]);

  return useCallback(
    (subTab: string, keep = false) => {
      const id = sections?.[subTab];
      if (!area.current || !id) return;
      // Reported now, and brought into view as soon as the section shows. A section chosen in the tray (outside
      // the area, so no scroll of the user's own) ends the hold on another.
      held.current = subTab;
      chosen.current = subTab;
      if (hold.current) hold.current.start(keep || reducedMotion ? "instant" : "smooth");
      else reportRef.current(subTab);
    },
    [area, sections, reducedMotion],
  );
}
