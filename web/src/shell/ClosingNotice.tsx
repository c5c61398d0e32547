import { useEffect, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import { bilingual, useLanguage } from "../i18n/language";

export function closingText(installs: number): string {
  return installs === 1
    ? bilingual("Finishing 1 install…", "1 kurulum tamamlanıyor…")
    : bilingual(`Finishing ${installs} installs…`, `${installs} kurulum tamamlanıyor…`);
}

/**
 * The window was closed while installs ran: it stays until they end, so that no agent is left with half an
 * install, and says so. "Keep open" calls the close off. A page started again while the close waited begins with
 * the installs the window told it in its address.
 */
export function ClosingNotice({ desktop, initialInstalls = 0 }: { desktop: Pick<DesktopApi, "onWindowClosing" | "window">; initialInstalls?: number }) {
  useLanguage();
  const [installs, setInstalls] = useState(initialInstalls);
  useEffect(() => {
    let stop: (() => void) | null = null;
    let gone = false;
    void desktop.onWindowClosing(setInstalls).then((unlisten) => (gone ? unlisten() : (stop = unlisten)));
    return () => {
      gone = true;
      stop?.();
    };
  }, [desktop]);
  if (installs === 0) return null;
  return (
    <div className="closing-notice" role="status" aria-live="polite">
      <span className="closing-notice-text">
        <strong>{closingText(installs)}</strong>
        <span>{bilingual("QUV skills closes when they are done.", "Bitince QUV skills kapanır.")}</span>
      </span>
      <button type="button" className="ui-button" data-size="sm" data-variant="ghost" onClick={() => void desktop.window("keepOpen")}>
        {bilingual("Keep open", "Açık kalsın")}
      </button>
    </div>
  );
}
