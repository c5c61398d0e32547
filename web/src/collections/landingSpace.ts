import { useEffect, type RefObject } from "react";

/** The custom property that holds the distance from the landing's top to the bottom of the visible area. */
export const LANDING_SPACE = "--today-space";

/** Late measures after appearing, for layout that settles after the first paint. */
const LATE_MEASURES_MS = [120, 600];

/** The distance from the element's top to the bottom of the first screen of its scroll area (the window when it has none). */
export function spaceBelowTop(element: HTMLElement, area: HTMLElement | null): number {
  const top = element.getBoundingClientRect().top;
  const space = area ? area.clientHeight - (top - area.getBoundingClientRect().top + area.scrollTop) : window.innerHeight - (top + window.scrollY);
  return Math.max(0, Math.round(space));
}

/**
 * Keeps LANDING_SPACE on the landing up to date: when the window, the scroll area or the element before the
 * landing change size, and shortly after the landing appears (again when its `stage` changes what it shows).
 */
export function useLandingSpace(landing: RefObject<HTMLElement | null>, stage: string) {
  useEffect(() => {
    const element = landing.current;
    if (!element) return;
    const area = element.closest<HTMLElement>(".workspace-main");
    const previous = element.previousElementSibling ?? element.parentElement?.previousElementSibling ?? null;
    const measure = () => element.style.setProperty(LANDING_SPACE, `${spaceBelowTop(element, area)}px`);
    measure();
    window.addEventListener("resize", measure);
    const timers = LATE_MEASURES_MS.map((ms) => window.setTimeout(measure, ms));
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    if (area) observer?.observe(area);
    if (previous) observer?.observe(previous);
    return () => {
      window.removeEventListener("resize", measure);
      timers.forEach((timer) => window.clearTimeout(timer));
      observer?.disconnect();
    };
  }, [landing, stage]);
}
