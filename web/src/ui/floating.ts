import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

export type Side = "bottom" | "top";
export type Align = "start" | "center" | "end";
export type Placement = Side | `${Side}-${Align}`;

export type Rect = { top: number; left: number; right: number; bottom: number; width: number; height: number };

export type Position = { top: number; left: number; side: Side; origin: string };

const EDGE = 8;

export function parsePlacement(placement: Placement): { side: Side; align: Align } {
  const [side, align] = placement.split("-") as [Side, Align | undefined];
  return { side, align: align ?? "center" };
}

/** Where a floating layer goes: the asked side when it fits (or the other does not), clamped inside the window. */
export function place(
  trigger: Rect,
  layer: { width: number; height: number },
  viewport: { width: number; height: number },
  placement: Placement,
  gap = 6,
): Position {
  const { side: asked, align } = parsePlacement(placement);
  const below = trigger.bottom + gap;
  const above = trigger.top - gap - layer.height;
  const belowFits = below + layer.height <= viewport.height - EDGE;
  const aboveFits = above >= EDGE;
  const side: Side =
    asked === "bottom" ? (belowFits || !aboveFits ? "bottom" : "top") : aboveFits || !belowFits ? "top" : "bottom";
  let left =
    align === "start"
      ? trigger.left
      : align === "end"
        ? trigger.right - layer.width
        : trigger.left + (trigger.width - layer.width) / 2;
  left = Math.min(Math.max(left, EDGE), viewport.width - layer.width - EDGE);
  const top = side === "bottom" ? below : Math.max(EDGE, above);
  const horizontal = align === "start" ? "left" : align === "end" ? "right" : "center";
  return { top: Math.round(top), left: Math.round(left), side, origin: `${horizontal} ${side === "bottom" ? "top" : "bottom"}` };
}

/** Keeps a layer placed next to its trigger while open: recomputed on resize and on any scroll. */
export function useFloating(
  open: boolean,
  trigger: RefObject<HTMLElement | null>,
  layer: RefObject<HTMLElement | null>,
  placement: Placement,
  gap = 6,
): Position | null {
  const [position, setPosition] = useState<Position | null>(null);
  useLayoutEffect(() => {
    if (!open) {
      setPosition(null);
      return;
    }
    const update = () => {
      const t = trigger.current;
      const l = layer.current;
      if (!t || !l) return;
      const box = l.getBoundingClientRect();
      setPosition(
        place(t.getBoundingClientRect(), box, { width: window.innerWidth, height: window.innerHeight }, placement, gap),
      );
    };
    update();
    window.addEventListener("resize", update);
    window.addEventListener("scroll", update, true);
    return () => {
      window.removeEventListener("resize", update);
      window.removeEventListener("scroll", update, true);
    };
  }, [open, trigger, layer, placement, gap]);
  return position;
}

type TopLayerElement = HTMLElement & { showPopover?: () => void; hidePopover?: () => void };

/** Puts an open layer into the browser's top layer where the facility exists, so it is never clipped. */
export function useTopLayer(open: boolean, layer: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const element = layer.current as TopLayerElement | null;
    if (!open || !element || typeof element.showPopover !== "function") return;
    try {
      element.showPopover();
    } catch {
      // Already shown, or not connected yet.
    }
    return () => {
      try {
        element.hidePopover?.();
      } catch {
        // Already hidden.
      }
    };
  }, [open, layer]);
}

export const FOCUSABLE =
  'button:not([disabled]), a[href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"]):not([disabled])';

/**
 * Where an open layer is drawn; until it is placed it is transparent. Opacity rather than
 * `visibility: hidden`: in WebKitGTK a popover that goes into the top layer hidden keeps its
 * content's inherited `visibility: hidden` after the layer itself turns visible, so the layer
 * draws its frame but not its rows, and they cannot take the focus.
 */
export function floatingStyle(position: Position | null): React.CSSProperties {
  return position
    ? { position: "fixed", top: position.top, left: position.left, margin: 0, transformOrigin: position.origin }
    : { position: "fixed", top: 0, left: 0, margin: 0, opacity: 0 };
}

/** The popover attribute only where the browser has the top-layer facility. */
export const POPOVER: "manual" | undefined =
  typeof HTMLElement !== "undefined" && "showPopover" in HTMLElement.prototype ? "manual" : undefined;

/** While open, a pointer press outside both the trigger and the layer closes it (focus stays put). */
export function useOutsidePress(
  open: boolean,
  trigger: RefObject<HTMLElement | null>,
  layer: RefObject<HTMLElement | null>,
  close: () => void,
): void {
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node;
      if (layer.current?.contains(target) || trigger.current?.contains(target)) return;
      closeRef.current();
    };
    document.addEventListener("pointerdown", onPointer, true);
    return () => document.removeEventListener("pointerdown", onPointer, true);
  }, [open, trigger, layer]);
}
