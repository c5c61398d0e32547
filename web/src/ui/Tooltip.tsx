import { cloneElement, useEffect, useId, useRef, useState, type ReactElement, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { POPOVER, floatingStyle, useFloating, useTopLayer, type Placement } from "./floating";
import { KeyCap } from "./labels";
import { focusIsKeyboardVisible } from "./modality";

type TriggerProps = {
  ref?: React.Ref<HTMLElement>;
  onPointerEnter?: (event: React.PointerEvent) => void;
  onPointerLeave?: (event: React.PointerEvent) => void;
  onFocus?: (event: React.FocusEvent) => void;
  onBlur?: (event: React.FocusEvent) => void;
  onPointerDown?: (event: React.PointerEvent) => void;
  "aria-describedby"?: string;
};

export function Tooltip({
  content,
  shortcut,
  placement = "bottom",
  describe = true,
  delay = 500,
  children,
}: {
  content: ReactNode;
  shortcut?: string;
  placement?: Placement;
  describe?: boolean;
  delay?: number;
  children: ReactElement<TriggerProps>;
}) {
  const [open, setOpen] = useState(false);
  const id = useId();
  const trigger = useRef<HTMLElement | null>(null);
  const layer = useRef<HTMLDivElement | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useTopLayer(open, layer);
  const position = useFloating(open, trigger, layer, placement, 8);

  const cancel = () => window.clearTimeout(timer.current);
  const hide = () => {
    cancel();
    setOpen(false);
  };

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") hide();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [open]);
  useEffect(() => cancel, []);

  const props = children.props;
  const trigger_ = cloneElement(children, {
    ref: (element: HTMLElement | null) => {
      trigger.current = element;
    },
    onPointerEnter: (event: React.PointerEvent) => {
      props.onPointerEnter?.(event);
      if (event.pointerType !== "mouse") return;
      cancel();
      timer.current = window.setTimeout(() => setOpen(true), delay);
    },
    onPointerLeave: (event: React.PointerEvent) => {
      props.onPointerLeave?.(event);
      hide();
    },
    onFocus: (event: React.FocusEvent) => {
      props.onFocus?.(event);
      if (focusIsKeyboardVisible()) {
        cancel();
        setOpen(true);
      }
    },
    onBlur: (event: React.FocusEvent) => {
      props.onBlur?.(event);
      hide();
    },
    onPointerDown: (event: React.PointerEvent) => {
      props.onPointerDown?.(event);
      hide();
    },
    "aria-describedby": open && describe ? id : props["aria-describedby"],
  });

  return (
    <>
      {trigger_}
      {open
        ? createPortal(
            <div ref={layer} id={id} role="tooltip" className="ui-tooltip" popover={POPOVER} style={floatingStyle(position)}>
              <span>{content}</span>
              {shortcut ? <KeyCap>{shortcut}</KeyCap> : null}
            </div>,
            document.body,
          )
        : null}
    </>
  );
}
