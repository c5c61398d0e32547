import { useRef, type ReactNode } from "react";
import { rovingIndex } from "./rovingKeys";

export type SegmentOption<T extends string> = {
  value: T;
  label: string;
  icon?: ReactNode;
  disabled?: boolean;
  ariaLabel?: string;
};

export function SegmentedControl<T extends string>({
  value,
  options,
  onChange,
  iconOnly,
  label,
}: {
  value: T;
  options: SegmentOption<T>[];
  onChange: (value: T) => void;
  iconOnly?: boolean;
  label?: string;
}) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  return (
    <div
      className="ui-segmented"
      role="group"
      aria-label={label}
      onKeyDown={(event) => {
        const at = buttons.current.indexOf(document.activeElement as HTMLButtonElement);
        const next = rovingIndex(event.key, at, options.map((option) => !option.disabled));
        if (next === null || event.key === "Home" || event.key === "End") return;
        event.preventDefault();
        buttons.current[next]?.focus();
      }}
    >
      {options.map((option, index) => (
        <button
          key={option.value}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          className="ui-segment"
          aria-pressed={option.value === value}
          aria-label={option.ariaLabel ?? (iconOnly ? option.label : undefined)}
          title={iconOnly ? option.label : undefined}
          disabled={option.disabled}
          onClick={() => option.value !== value && onChange(option.value)}
        >
          {option.icon}
          {iconOnly ? null : <span>{option.label}</span>}
        </button>
      ))}
    </div>
  );
}
