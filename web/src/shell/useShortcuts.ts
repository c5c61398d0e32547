import { useEffect } from "react";

type Shortcuts = {
  /** The workspace shows; the landing has no shortcuts. */
  active: boolean;
  /** Ctrl+K (⌘K): the quick search. */
  toggleQuickSearch: () => void;
  /** Alt+←: back from the item page, when one is open. */
  back: (() => void) | null;
  /** Escape, unless a dialog took it first: closes what floats over the view. */
  dismiss: () => void;
};

/** The workspace's keyboard shortcuts. */
export function useShortcuts({ active, toggleQuickSearch, back, dismiss }: Shortcuts) {
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        toggleQuickSearch();
      } else if (event.altKey && event.key === "ArrowLeft" && !event.defaultPrevented && back) {
        event.preventDefault();
        back();
      } else if (event.key === "Escape" && !event.defaultPrevented) {
        dismiss();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active, toggleQuickSearch, back, dismiss]);
}
