import { useEffect, useState } from "react";

/** The system's reduced-motion setting, followed live. */
export function usePrefersReducedMotion(): boolean {
  const query = "(prefers-reduced-motion: reduce)";
  const [reduced, setReduced] = useState(() => {
    try {
      return window.matchMedia?.(query).matches ?? false;
    } catch {
      return false;
    }
  });
  useEffect(() => {
    let media: MediaQueryList | undefined;
    try {
      media = window.matchMedia?.(query);
    } catch {
      media = undefined;
    }
    if (!media) return;
    const onChange = (event: MediaQueryListEvent) => setReduced(event.matches);
    media.addEventListener("change", onChange);
    return () => media?.removeEventListener("change", onChange);
  }, []);
  return reduced;
}
