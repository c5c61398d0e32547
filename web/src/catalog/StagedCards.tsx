import { startTransition, useEffect, useLayoutEffect, useRef, useState, type HTMLAttributes, type ReactNode } from "react";

type Props = HTMLAttributes<HTMLDivElement> & { first: number; head?: ReactNode; cards: ReactNode[] };

/**
 * A freshly shown list of cards (after an optional head row): the first `first` drawn at once and, when
 * the last of them starts below the window, the rest after the browser has painted. A card costs about
 * a millisecond to draw, and the cards below the first screen only delay the ones a person sees; when
 * the first ones do not reach past the window, all are drawn before the paint, so nothing on the screen
 * ever changes. The order is kept: the later cards join at the end, where the keyboard and a screen
 * reader always met them. Until they have joined, the list says it is busy.
 */
export function StagedCards({ first, head, cards, ...attributes }: Props) {
  const list = useRef<HTMLDivElement | null>(null);
  const [all, setAll] = useState(cards.length <= first);
  useLayoutEffect(() => {
    if (all) return;
    const last = list.current?.lastElementChild;
    if (!last || last.getBoundingClientRect().top < window.innerHeight) setAll(true);
  }, []);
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
  return (
    <div ref={list} {...attributes} aria-busy={attributes["aria-busy"] || !all || undefined}>
      {head}
      {all ? cards : cards.slice(0, first)}
    </div>
  );
}
