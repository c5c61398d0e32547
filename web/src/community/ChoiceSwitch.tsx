import type { ReactNode } from "react";

export type Choice<K> = { key: K; label: ReactNode };

/** A row of mutually exclusive choices over a list (a kind, a period, a section), read as radio buttons. */
export function ChoiceSwitch<K extends string | number | null>({
  label,
  choices,
  chosen,
  onChoose,
}: {
  label: string;
  choices: readonly Choice<K>[];
  chosen: K;
  onChoose: (key: K) => void;
}) {
  return (
    <div role="radiogroup" aria-label={label} className="manage-switch">
      {choices.map((choice) => (
        <button key={String(choice.key)} type="button" role="radio" aria-checked={chosen === choice.key} onClick={() => onChoose(choice.key)}>
          {choice.label}
        </button>
      ))}
    </div>
  );
}
