import { useEffect, useId, useRef, useState, type ReactElement, type ReactNode, cloneElement } from "react";
import { createPortal } from "react-dom";
import { FOCUSABLE, POPOVER, floatingStyle, useFloating, useOutsidePress, useTopLayer, type Placement } from "./floating";

type Render = ReactNode | ((close: () => void) => ReactNode);

type TriggerProps = {
  ref?: React.Ref<HTMLElement>;
  onClick?: (event: React.MouseEvent) => void;
  "aria-haspopup"?: string;
  "aria-expanded"?: boolean;
  "aria-controls"?: string;
};

/** The focusable elements of `root` a Tab can reach, in document order. */
function tabbable(root: ParentNode): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((element) => !element.closest("[inert]") && element.checkVisibility?.() !== false);
}

/**
 * A popover is not modal: a Tab past its last control goes on to what follows the trigger, and a
 * Shift+Tab before its first goes back to the trigger, as if the panel sat right after it. The panel
 * lives at the end of the page, so the browser alone would leave the page instead. Returns whether it moved.
 */
function tabOut(event: React.KeyboardEvent, trigger: HTMLElement | null, layer: HTMLElement | null): boolean {
  if (!trigger || !layer) return false;
  const inside = tabbable(layer);
  const active = document.activeElement as HTMLElement | null;
  const edge = event.shiftKey ? inside[0] : inside[inside.length - 1];
  if (inside.length > 0 && active !== edge && active !== layer) return false;
  if (inside.length > 0 && active === layer && !event.shiftKey) return false;
  let target: HTMLElement | undefined = trigger;
  if (!event.shiftKey) {
    const page = tabbable(document).filter((element) => !layer.contains(element));
    target = page[page.indexOf(trigger) + 1];
  }
  if (!target) return false;
  event.preventDefault();
  target.focus();
  return true;
}

function returnFocus(trigger: HTMLElement | null, layer: HTMLElement | null): void {
  requestAnimationFrame(() => {
    const active = document.activeElement;
    if (!active || active === document.body || (layer && layer.contains(active)) || !active.isConnected) trigger?.focus();
  });
}

export function Popover({
  trigger,
  title,
  label,
  meta,
  footer,
  width = "default",
  placement = "bottom-start",
  open: controlled,
  onOpenChange,
  children,
}: {
  trigger: ReactElement<TriggerProps>;
  title?: ReactNode;
  label?: string;
  meta?: ReactNode;
  footer?: Render;
  width?: "default" | "auto";
  placement?: Placement;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  children: Render;
}) {
  const [own, setOwn] = useState(false);
  const open = controlled ?? own;
  const setOpen = (next: boolean) => {
    if (controlled === undefined) setOwn(next);
    onOpenChange?.(next);
  };
  const id = useId();
  const titleId = `${id}-title`;
  const triggerRef = useRef<HTMLElement | null>(null);
  const layer = useRef<HTMLDivElement | null>(null);
  useTopLayer(open, layer);
  const position = useFloating(open, triggerRef, layer, placement);
  const close = () => setOpen(false);

  useEffect(() => {
    if (!open || !layer.current) return;
    const first = layer.current.querySelector<HTMLElement>(FOCUSABLE);
    (first ?? layer.current).focus({ preventScroll: true });
  }, [open]);
  useOutsidePress(open, triggerRef, layer, () => setOpen(false));

  const triggerProps = trigger.props;
  const triggerElement = cloneElement(trigger, {
    ref: (element: HTMLElement | null) => {
      triggerRef.current = element;
    },
    "aria-haspopup": "dialog",
    "aria-expanded": open,
    "aria-controls": open ? id : undefined,
    onClick: (event: React.MouseEvent) => {
      triggerProps.onClick?.(event);
      if (!event.defaultPrevented) setOpen(!open);
    },
  });

  const renderPart = (part: Render) => (typeof part === "function" ? part(close) : part);

  return (
    <>
      {triggerElement}
      {open
        ? createPortal(
            <div
              ref={layer}
              id={id}
              role="dialog"
              aria-labelledby={title ? titleId : undefined}
              aria-label={title ? undefined : label}
              className="ui-popover"
              data-width={width}
              popover={POPOVER}
              tabIndex={-1}
              style={floatingStyle(position)}
              onKeyDown={(event) => {
                // The quick-search shortcut closes the popover and goes on to the page, so the search
                // opens in its place instead of over it.
                if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
                  setOpen(false);
                  return;
                }
                if (event.key === "Tab" && !event.defaultPrevented) {
                  if (tabOut(event, triggerRef.current, layer.current)) setOpen(false);
                  return;
                }
                if (event.key !== "Escape") return;
                event.stopPropagation();
                setOpen(false);
                returnFocus(triggerRef.current, layer.current);
              }}
              onBlur={(event) => {
                const next = event.relatedTarget as Node | null;
                if (next && !layer.current?.contains(next) && !triggerRef.current?.contains(next)) setOpen(false);
              }}
            >
              {title || meta ? (
                <div className="ui-popover-header">
                  {title ? (
                    <div className="ui-popover-title" id={titleId}>
                      {title}
                    </div>
                  ) : null}
                  {meta ? <div className="ui-popover-meta">{meta}</div> : null}
                </div>
              ) : null}
              <div className="ui-popover-body">{renderPart(children)}</div>
              {footer ? <div className="ui-popover-footer">{renderPart(footer)}</div> : null}
            </div>,
            document.body,
          )
        : null}
    </>
  );
}
