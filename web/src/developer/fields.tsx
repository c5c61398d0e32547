import type { Dispatch, SetStateAction } from "react";
import type { Draft } from "./draft";
import type { Problem, ProblemField } from "./problems";

/** What every step body gets: the draft, the problems on show and the way to change the draft. */
export type FieldProps = {
  draft: Draft;
  problems: Problem[];
  onChange: (patch: Partial<Draft>) => void;
  advancedOpen: boolean;
  setAdvancedOpen: Dispatch<SetStateAction<boolean>>;
};

/** The id of the control a problem's field names; "Fix" focuses it. */
export const fieldId = (field: ProblemField) => `dev-field-${field}`;

/** The messages of the problems on one field, below the field. */
export function FieldProblems({ problems, field }: { problems: Problem[]; field: ProblemField }) {
  const own = problems.filter((problem) => problem.field === field);
  if (own.length === 0) return null;
  return (
    <ul className="dev-field-problems" role="alert">
      {own.map((problem) => (
        <li key={problem.id}>{problem.message}</li>
      ))}
    </ul>
  );
}
