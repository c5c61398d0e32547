import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { radioIndex } from "../ui/rovingKeys";
import { Spinner } from "../ui/feedback";

export type RadioOption = { id: string; label: string; detail: ReactNode; disabled?: boolean; busy?: boolean };

/** A labelled group of radio options; the arrow keys move the focus among the enabled ones and choose it. */
export function RadioGroup({ label, name, options, value, onChoose }: { label: string; name: string; options: RadioOption[]; value: string | null; onChoose: (id: string) => void }) {
  const inputs = useRef<(HTMLInputElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>, index: number) => {
    const next = radioIndex(
      event.key,
      index,
      options.map((option) => !option.disabled),
    );
    if (next === null) return;
    event.preventDefault();
    inputs.current[next]?.focus();
    if (next !== index || options[next].id !== value) onChoose(options[next].id);
  };
  return (
    <div role="radiogroup" aria-label={label} className="setup-radios">
      {options.map((option, index) => (
        <label key={option.id} className="setup-radio" data-checked={option.id === value || undefined}>
          <input
            ref={(element) => {
              inputs.current[index] = element;
            }}
            type="radio"
            name={name}
            value={option.id}
            checked={option.id === value}
            disabled={option.disabled}
            tabIndex={option.id === value || (value === null && index === 0) ? 0 : -1}
            onChange={() => onChoose(option.id)}
            onKeyDown={(event) => onKeyDown(event, index)}
          />
          <span className="setup-radio-text">
            <strong>{option.label}</strong>
            <span>{option.detail}</span>
          </span>
          {option.busy ? <Spinner size="sm" /> : null}
        </label>
      ))}
    </div>
  );
}
