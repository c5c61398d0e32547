import { useEffect, useRef, useState } from "react";

/**
 * A wait the site asked for (a rate limit): while it holds, `remaining` counts the seconds down once
 * a second; `onEnd` runs when it is over.
 */
export function useHoldBack(onEnd: () => void) {
  const [until, setUntil] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const ended = useRef(onEnd);
  ended.current = onEnd;

  useEffect(() => {
    if (!until) return;
    const timer = window.setInterval(() => {
      const t = Date.now();
      setNow(t);
      if (t >= until) {
        window.clearInterval(timer);
        setUntil(0);
        ended.current();
      }
    }, 1000);
    return () => window.clearInterval(timer);
  }, [until]);

  const hold = (seconds: number) => {
    const t = Date.now();
    setNow(t);
    setUntil(t + seconds * 1000);
  };

  const blocked = until > now;
  return { blocked, remaining: blocked ? Math.max(0, Math.ceil((until - now) / 1000)) : null, hold };
}
