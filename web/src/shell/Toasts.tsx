import { useLayoutEffect, useRef } from "react";
import { Toast } from "../ui/feedback";
import { POPOVER } from "../ui/floating";

export type ToastMessage = { id: number; text: string; error: boolean; detail?: string };

/** One toast at a time, in the top layer, re-shown for each toast so it stays above open dialogs. */
export function ToastLayer({ toast, onDismiss }: { toast: ToastMessage | null; onDismiss: () => void }) {
  const layer = useRef<HTMLDivElement | null>(null);
  useLayoutEffect(() => {
    const element = layer.current as (HTMLDivElement & { showPopover?: () => void; hidePopover?: () => void }) | null;
    if (!toast || !element?.showPopover) return;
    try {
      element.hidePopover?.();
    } catch {
      // Not shown yet.
    }
    try {
      element.showPopover();
    } catch {
      // Not connected.
    }
  }, [toast?.id]);
  if (!toast) return null;
  return (
    <div ref={layer} className="toast-layer" popover={POPOVER}>
      <Toast key={toast.id} tone={toast.error ? "danger" : "info"} title={toast.text} description={toast.detail} onDismiss={onDismiss} />
    </div>
  );
}
