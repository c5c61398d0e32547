import { useCallback, useEffect, useRef, useState } from "react";

/** The flash line's text and whether it tells of a failure; it empties 6 seconds after its last change. */
export function useFlash(): [string, (text: string, danger?: boolean) => void, boolean] {
  const [line, setLine] = useState({ text: "", danger: false });
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const flash = useCallback((text: string, danger = false) => {
    clearTimeout(timer.current);
    setLine({ text, danger });
    timer.current = setTimeout(() => setLine({ text: "", danger: false }), 6000);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return [line.text, flash, line.danger];
}
