import { useCallback, useEffect, useRef, useState } from "react";
import type { ToastMessage } from "./Toasts";

const TOAST_MS = 6500;

/** One toast at a time: a new one replaces the current one and each lasts 6.5 s unless dismissed. */
export function useToast() {
  const [toast, setToast] = useState<ToastMessage | null>(null);
  const counter = useRef(0);

  const showToast = useCallback((text: string, error = false, detail?: string) => {
    counter.current += 1;
    setToast({ id: counter.current, text, error, detail });
  }, []);

  const dismissToast = useCallback(() => setToast(null), []);

  useEffect(() => {
    if (!toast) return;
    const timer = window.setTimeout(() => setToast((current) => (current?.id === toast.id ? null : current)), TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [toast]);

  return { toast, showToast, dismissToast };
}
