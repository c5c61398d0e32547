import { useCallback, useEffect, useRef, useState } from "react";
import type { SaveStatus } from "./rows";

export const SAVED_MS = 2400;

/**
 * One row save at a time for the whole page. A change asked for while another row saves is
 * refused, and `saving` lets every other row disable its control meanwhile, so the refusal never
 * passes silently.
 */
export function useRowSave() {
  const [status, setStatus] = useState<SaveStatus | null>(null);
  const running = useRef(false);
  const timer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(timer.current), []);

  const save = useCallback(async (key: string, work: () => Promise<unknown>, messageOf?: (failure: unknown) => string) => {
    if (running.current) return;
    running.current = true;
    window.clearTimeout(timer.current);
    setStatus({ key, phase: "saving" });
    try {
      await work();
      setStatus({ key, phase: "saved" });
      timer.current = window.setTimeout(() => setStatus((current) => (current?.key === key && current.phase === "saved" ? null : current)), SAVED_MS);
    } catch (failure) {
      setStatus({ key, phase: "error", message: messageOf?.(failure) });
    } finally {
      running.current = false;
    }
  }, []);

  const statusOf = (key: string): SaveStatus | null => (status?.key === key ? status : null);
  return { save, statusOf, saving: status?.phase === "saving" };
}
