import { useEffect, useId, useLayoutEffect, useRef, type ReactNode, type RefObject } from "react";
import { X } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { useNamedWhileOpen } from "../restart/useKeptDraft";

type DialogProps = {
  open: boolean;
  onClose: () => void;
  title: ReactNode;
  description?: ReactNode;
  footer?: ReactNode;
  size?: "md" | "sm" | "lg";
  dismissible?: boolean;
  initialFocus?: RefObject<HTMLElement | null>;
  children?: ReactNode;
  /** A sheet is a modal panel at the window's edge. */
  side?: "right" | "left";
  /** The close button's label, and whether it takes the focus when the dialog opens. */
  closeLabel?: string;
  focusClose?: boolean;
  /** The title takes the focus when the dialog opens, so reading starts there without a control marked. */
  focusTitle?: boolean;
  /** Marked while a closing animation runs. */
  closing?: boolean;
  onKeyDown?: (event: React.KeyboardEvent<HTMLDialogElement>) => void;
  /**
   * A page started again after its process ended opens this dialog again as it was (its owner keeps it); any
   * other open dialog is closed then, and the page's line names it by its title.
   */
  kept?: boolean;
};

const FIRST_CONTROL = "input:not([disabled]), select:not([disabled]), textarea:not([disabled]), button:not([disabled]), a[href]";

export function Dialog({ open, onClose, title, description, footer, size = "md", dismissible = true, initialFocus, children, side, closeLabel, focusClose, focusTitle, closing, onKeyDown, kept }: DialogProps) {
  useLanguage();
  const id = useId();
  const dialog = useRef<HTMLDialogElement | null>(null);
  const body = useRef<HTMLDivElement | null>(null);
  const closeButton = useRef<HTMLButtonElement | null>(null);
  const heading = useRef<HTMLHeadingElement | null>(null);
  const returnTo = useRef<Element | null>(null);
  useNamedWhileOpen(open && !kept, () => heading.current?.textContent);

  useLayoutEffect(() => {
    const element = dialog.current;
    if (!element || !open) return;
    returnTo.current = document.activeElement;
    if (!element.open) element.showModal();
    const target = focusClose
      ? closeButton.current
      : focusTitle
        ? heading.current
        : initialFocus?.current ?? body.current?.querySelector<HTMLElement>(FIRST_CONTROL) ?? closeButton.current;
    target?.focus({ preventScroll: true });
    return () => {
      if (element.open) element.close();
      const previous = returnTo.current as HTMLElement | null;
      if (previous && previous.isConnected) previous.focus?.({ preventScroll: true });
    };
  }, [open]);

  useEffect(() => {
    const element = dialog.current;
    if (!element) return;
    const onCancel = (event: Event) => {
      event.preventDefault();
      onClose();
    };
    element.addEventListener("cancel", onCancel);
    return () => element.removeEventListener("cancel", onCancel);
  }, [onClose]);

  return (
    <dialog
      ref={dialog}
      className={side ? "ui-sheet" : "ui-dialog"}
      data-size={size}
      data-side={side}
      data-closing={closing ? "" : undefined}
      onKeyDown={onKeyDown}
      aria-labelledby={`${id}-title`}
      aria-describedby={description ? `${id}-description` : undefined}
      onMouseDown={(event) => {
        if (!dismissible || event.target !== dialog.current) return;
        const box = dialog.current.getBoundingClientRect();
        const inside =
          event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
        if (!inside || (box.width === 0 && box.height === 0)) onClose();
      }}
    >
      {open ? (
        <div className="ui-dialog-frame">
          <header className="ui-dialog-header">
            <div>
              <h2 ref={heading} className="ui-dialog-title" id={`${id}-title`} tabIndex={focusTitle ? -1 : undefined}>
                {title}
              </h2>
              {description ? (
                <p className="ui-dialog-description" id={`${id}-description`}>
                  {description}
                </p>
              ) : null}
            </div>
            <button ref={closeButton} type="button" className="ui-icon-button" data-variant="ghost" aria-label={closeLabel ?? bilingual("Close", "Kapat")} data-dialog-close="" onClick={onClose}>
              <X size={16} strokeWidth={1.5} aria-hidden="true" />
            </button>
          </header>
          <div className="ui-dialog-body" ref={body}>
            {children}
          </div>
          {footer ? <footer className="ui-dialog-footer">{footer}</footer> : null}
        </div>
      ) : null}
    </dialog>
  );
}

export function Sheet(props: Omit<DialogProps, "side"> & { side?: "right" | "left" }) {
  return <Dialog {...props} side={props.side ?? "right"} />;
}
