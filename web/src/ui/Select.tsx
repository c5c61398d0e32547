import { Listbox, ListboxButton, ListboxOption, ListboxOptions } from "@headlessui/react";
import type { ReactNode } from "react";
import { Check, ChevronDown } from "lucide-react";

export type SelectOption<T extends string> = { value: T; label: ReactNode; description?: ReactNode; disabled?: boolean };

export function Select<T extends string>({
  value,
  options,
  onChange,
  placeholder,
  lead,
  label,
}: {
  value: T | null;
  options: SelectOption<T>[];
  onChange: (value: T) => void;
  placeholder?: ReactNode;
  lead?: ReactNode;
  label?: string;
}) {
  const current = options.find((option) => option.value === value);
  return (
    <Listbox value={value} onChange={(next: T | null) => next !== null && onChange(next)}>
      <ListboxButton className="ui-select" aria-label={label}>
        {lead}
        <span className="ui-select-value">{current ? current.label : placeholder}</span>
        <ChevronDown size={16} strokeWidth={1.5} aria-hidden="true" />
      </ListboxButton>
      <ListboxOptions className="ui-select-list" anchor={{ to: "bottom start", gap: 6, padding: 12 }}>
        {options.map((option) => (
          <ListboxOption key={option.value} value={option.value} disabled={option.disabled} className="ui-select-option">
            {({ selected }) => (
              <>
                <span className="ui-select-check" aria-hidden="true">
                  {selected ? <Check size={14} strokeWidth={1.5} /> : null}
                </span>
                <span className="ui-select-text">
                  <span>{option.label}</span>
                  {option.description ? <span className="ui-select-description">{option.description}</span> : null}
                </span>
              </>
            )}
          </ListboxOption>
        ))}
      </ListboxOptions>
    </Listbox>
  );
}
