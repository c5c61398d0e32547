import { useCallback, useEffect, useRef, useState } from "react";

/** The flash line's text; it empties 6 seconds after its last change. */
export function useFlash(): [string, (text: string) => void] {
  const [text, setText] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const flash = useCallback((next: string) => {
    clearTimeout(timer.current);
    setText(next);
    timer.current = setTimeout(() => setText(""), 6000);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return [text, flash];
}
