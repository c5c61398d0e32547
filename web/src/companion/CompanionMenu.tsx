import { useEffect, useRef, type CSSProperties } from "react";
import { bilingual } from "../i18n/language";
import { Button } from "../ui/Button";
import { FIGURE_NAMES } from "./figures";
import { FigurePicker } from "./FigurePicker";

export type MenuAnchor = { returnTo: HTMLElement | null; figure: DOMRect | null };

/** Where the menu sits: below the opener, else above the figure, else near the bottom-left corner. */
export function menuPlacement(anchor: MenuAnchor): CSSProperties {
  const opener = anchor.returnTo?.isConnected ? anchor.returnTo.getBoundingClientRect() : null;
  if (opener) return { left: opener.left, top: opener.bottom + 8 };
  if (anchor.figure && anchor.figure.width > 0) return { left: anchor.figure.left + anchor.figure.width / 2, bottom: window.innerHeight - anchor.figure.top + 8, transform: "translateX(-50%)" };
  return { left: 16, bottom: 16 };
}

/** The companion menu: the figure picker, the size and the switch. */
export function CompanionMenu({
  anchor,
  figure,
  scale,
  onChoose,
  onScale,
  onClose,
}: {
  anchor: MenuAnchor;
  figure: string | null;
  scale: 1 | 2;
  onChoose: (id: string | null) => void;
  onScale: (scale: 1 | 2) => void;
  onClose: () => void;
}) {
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    panel.current?.querySelector<HTMLElement>("button[tabindex='0'], button")?.focus({ preventScroll: true });
    const onPress = (event: PointerEvent) => {
      if (panel.current && !panel.current.contains(event.target as Node)) onClose();
    };
    document.addEventListener("pointerdown", onPress);
    return () => document.removeEventListener("pointerdown", onPress);
  }, [onClose]);
  return (
    <div
      ref={panel}
      className="ui-popover companion-menu"
      role="dialog"
      aria-labelledby="companion-menu-title"
      tabIndex={-1}
      style={{ position: "fixed", ...menuPlacement(anchor) }}
      onKeyDown={(event) => {
        if (event.key !== "Escape") return;
        event.stopPropagation();
        onClose();
      }}
    >
      <div className="ui-popover-header">
        <div className="ui-popover-title" id="companion-menu-title">
          {bilingual("Companion", "Arkadaş")}
        </div>
        <div className="ui-popover-meta">{figure ? FIGURE_NAMES[figure] : bilingual("Off", "Kapalı")}</div>
      </div>
      <div className="ui-popover-body">
        <p className="companion-hint">
          {bilingual(
            "It walks along the bottom edge and follows your pointer. Click to pet, double-click for a trick, drag to throw, hold for this menu.",
            "Alt kenarda yürür ve imlecini takip eder. Sevmek için tıkla, numara için çift tıkla, fırlatmak için sürükle, bu menü için basılı tut.",
          )}
        </p>
        <FigurePicker chosen={figure} onChoose={onChoose} />
        <div className="companion-size" role="group" aria-label={bilingual("Size", "Boyut")}>
          <span>{bilingual("Size", "Boyut")}</span>
          {([1, 2] as const).map((value) => (
            <Button key={value} size="sm" variant={scale === value ? "primary" : "secondary"} aria-pressed={scale === value} onClick={() => onScale(value)}>
              {`${value}×`}
            </Button>
          ))}
        </div>
      </div>
      <div className="ui-popover-footer">
        <Button size="sm" variant="ghost" onClick={() => onChoose(figure ? null : "claude")}>
          {figure ? bilingual("Turn the companion off", "Arkadaşı kapat") : bilingual("Turn the companion on", "Arkadaşı aç")}
        </Button>
      </div>
    </div>
  );
}
