import { startTransition, useEffect, useState, type ReactNode } from "react";

/**
 * A freshly shown list of cards: the first `first` drawn at once, the rest after the browser has painted
 * them. A card costs a few milliseconds to draw, and the cards below the first screen only delay the
 * ones a person sees. The order is kept, so the later cards join at the end without moving anything
 * already drawn, and the keyboard and a screen reader meet them where they always were.
 */
export function StagedCards({ first, children }: { first: number; children: ReactNode[] }) {
  const [all, setAll] = useState(false);
  useEffect(() => {
    if (all) return;
    let timer: number | undefined;
    const frame = requestAnimationFrame(() => {
      // A frame's callback runs before its paint; the timer's task after it.
      timer = window.setTimeout(() => startTransition(() => setAll(true)));
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [all]);
  return <>{all ? children : children.slice(0, first)}</>;
}
