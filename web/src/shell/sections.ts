import { useCallback, useEffect, useRef } from "react";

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

function contentTop(): number {
  const value = parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--sys-content-top"));
  return Number.isFinite(value) ? value : CONTENT_TOP_FALLBACK;
}

/** Follows the scroll of the main area and reports the sub-tab whose section is in view. */
export function useSectionTracking(
  area: React.RefObject<HTMLElement | null>,
  sections: Record<string, string> | undefined,
  report: (subTab: string) => void,
  reducedMotion: boolean,
): (subTab: string) => void {
  const chosen = useRef<string | null>(null);
  const suppressUntil = useRef(0);
  const reportRef = useRef(report);
  reportRef.current = report;

  useEffect(() => {
    const element = area.current;
    if (!element || !sections) return;
    let frame = 0;
    let timer = 0;
    const update = () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
      if (Date.now() < suppressUntil.current) return;
      const box = element.getBoundingClientRect();
      const tops = Object.entries(sections).flatMap(([subTab, id]) => {
        const section = document.getElementById(id);
        return section ? [{ id: subTab, top: section.getBoundingClientRect().top }] : [];
      });
      const atBottom = element.scrollHeight - element.scrollTop - element.clientHeight <= 2;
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
    element.addEventListener("scroll", schedule, { passive: true });
    element.addEventListener("scrollend", schedule);
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(schedule) : null;
    observer?.observe(element);
    return () => {
      element.removeEventListener("scroll", schedule);
      element.removeEventListener("scrollend", schedule);
      observer?.disconnect();
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [area, sections]);

  return useCallback(
    (subTab: string) => {
      const element = area.current;
      const id = sections?.[subTab];
      const section = id ? document.getElementById(id) : null;
      if (!element || !section) return;
      const top = element.scrollTop + section.getBoundingClientRect().top - element.getBoundingClientRect().top - contentTop();
      element.scrollTo?.({ top: Math.max(0, top), behavior: reducedMotion ? "auto" : "smooth" });
      chosen.current = subTab;
      reportRef.current(subTab);
      suppressUntil.current = Date.now() + (reducedMotion ? 50 : 700);
    },
    [area, sections, reducedMotion],
  );
}
