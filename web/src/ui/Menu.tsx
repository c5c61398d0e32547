import { cloneElement, useEffect, useId, useRef, useState, type ReactElement, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Check } from "lucide-react";
import { POPOVER, floatingStyle, useFloating, useOutsidePress, useTopLayer, type Placement } from "./floating";
import { KeyCap } from "./labels";
import { focusLater } from "./focusLater";

export type MenuEntry =
  | {
      id: string;
      type?: "item";
      label: ReactNode;
      icon?: ReactNode;
      shortcut?: string;
      tone?: "danger";
      disabled?: boolean;
      checked?: boolean;
      onSelect?: () => void;
      /** Spoken label when the visible label carries extra marks. */
      ariaLabel?: string;
    }
  | { id: string; type: "separator" }
  | { id: string; type: "label"; label: ReactNode };

type TriggerProps = {
  ref?: React.Ref<HTMLElement>;
  onClick?: (event: React.MouseEvent) => void;
  onKeyDown?: (event: React.KeyboardEvent) => void;
  "aria-haspopup"?: string;
  "aria-expanded"?: boolean;
  "aria-controls"?: string;
};

export function Menu({
  trigger,
  items,
  label,
  header,
  placement = "bottom-start",
}: {
  trigger: ReactElement<TriggerProps>;
  items: MenuEntry[];
  label?: string;
  header?: ReactNode;
  placement?: Placement;
}) {
  const [open, setOpen] = useState<false | "first" | "last">(false);
  const id = useId();
  const triggerRef = useRef<HTMLElement | null>(null);
  const layer = useRef<HTMLDivElement | null>(null);
  useTopLayer(open !== false, layer);
  const position = useFloating(open !== false, triggerRef, layer, placement);

  const enabledItems = () =>
    Array.from(layer.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])') ?? []);

  useEffect(() => {
    if (open === false) return;
    const list = enabledItems();
    (open === "last" ? list[list.length - 1] : list[0])?.focus();
  }, [open]);
  useOutsidePress(open !== false, triggerRef, layer, () => setOpen(false));

  const focusTriggerLater = () => focusLater(() => triggerRef.current);

  const onMenuKey = (event: React.KeyboardEvent) => {
    const list = enabledItems();
    const at = list.indexOf(document.activeElement as HTMLElement);
    const move = (index: number) => {
      event.preventDefault();
      list[(index + list.length) % list.length]?.focus();
    };
    switch (event.key) {
      case "ArrowDown":
        return move(at + 1);
      case "ArrowUp":
        return move(at < 0 ? list.length - 1 : at - 1);
      case "Home":
        return move(0);
      case "End":
        return move(list.length - 1);
      case "Escape":
        event.preventDefault();
        event.stopPropagation();
        setOpen(false);
        focusTriggerLater();
        return;
      case "Tab":
        setOpen(false);
        return;
    }
  };

  const choose = (entry: Extract<MenuEntry, { label: ReactNode }> & { onSelect?: () => void }) => {
    setOpen(false);
    entry.onSelect?.();
    focusTriggerLater();
  };

  const props = trigger.props;
  const triggerElement = cloneElement(trigger, {
    ref: (element: HTMLElement | null) => {
      triggerRef.current = element;
    },
    "aria-haspopup": "menu",
    "aria-expanded": open !== false,
    "aria-controls": open !== false ? id : undefined,
    onClick: (event: React.MouseEvent) => {
      props.onClick?.(event);
      if (!event.defaultPrevented) setOpen(open === false ? "first" : false);
    },
    onKeyDown: (event: React.KeyboardEvent) => {
      props.onKeyDown?.(event);
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setOpen(event.key === "ArrowDown" ? "first" : "last");
      }
    },
  });

  return (
    <>
      {triggerElement}
      {open !== false
        ? createPortal(
            <div
              ref={layer}
              id={id}
              role="menu"
              aria-label={label}
              className="ui-menu"
              popover={POPOVER}
              style={floatingStyle(position)}
              onKeyDown={onMenuKey}
            >
              {header ? <div className="ui-menu-header">{header}</div> : null}
              {items.map((entry) => {
                if (entry.type === "separator") return <div key={entry.id} role="separator" className="ui-menu-separator" />;
                if (entry.type === "label")
                  return (
                    <div key={entry.id} className="ui-menu-label" role="presentation">
                      {entry.label}
                    </div>
                  );
                const checkbox = entry.checked !== undefined;
                return (
                  <div
                    key={entry.id}
                    role={checkbox ? "menuitemcheckbox" : "menuitem"}
                    aria-checked={checkbox ? entry.checked : undefined}
                    aria-disabled={entry.disabled || undefined}
                    aria-label={entry.ariaLabel}
                    tabIndex={-1}
                    className="ui-menu-item"
                    data-tone={entry.tone}
                    onClick={() => !entry.disabled && choose(entry)}
                    onKeyDown={(event) => {
                      if ((event.key === "Enter" || event.key === " ") && !entry.disabled) {
                        event.preventDefault();
                        choose(entry);
                      }
                    }}
                  >
                    <span className="ui-menu-check" aria-hidden="true">
                      {entry.checked ? <Check size={14} strokeWidth={1.5} /> : entry.icon}
                    </span>
                    <span className="ui-menu-text">{entry.label}</span>
                    {entry.shortcut ? <KeyCap>{entry.shortcut}</KeyCap> : null}
                  </div>
                );
              })}
            </div>,
            document.body,
          )
        : null}
    </>
  );
}
