import { useEffect, type RefObject } from "react";
import { motionReduced } from "../landing/motionWatch";

/** The storefront sections that fade in as they first scroll into view. */
export const REVEAL_SECTIONS = ["collections-picks", "collections-charts", "collections-bundles", "collections-plans"];

/** The lowest part of the viewport that does not yet count as seen. */
const UNSEEN_BOTTOM = "0px 0px -8% 0px";

/**
 * While `active`, marks the sections that start below the viewport as pending (data-reveal) and as shown once they
 * scroll into view. Under reduced motion, or without a visibility observer, nothing is marked; leaving marks all shown.
 */
export function useSectionReveal(container: RefObject<HTMLElement | null>, active: boolean) {
  useEffect(() => {
    const root = container.current;
    if (!active || !root) return;
    const sections = REVEAL_SECTIONS.map((id) => root.querySelector<HTMLElement>(`#${id}`)).filter((section): section is HTMLElement => section !== null);
    if (motionReduced() || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          (entry.target as HTMLElement).dataset.reveal = "shown";
          observer.unobserve(entry.target);
        }
      },
      { rootMargin: UNSEEN_BOTTOM },
    );
    for (const section of sections) {
      if (section.getBoundingClientRect().top < window.innerHeight) continue;
      section.dataset.reveal = "pending";
      observer.observe(section);
    }
    return () => {
      observer.disconnect();
      for (const section of sections) if (section.dataset.reveal) section.dataset.reveal = "shown";
    };
  }, [container, active]);
}
