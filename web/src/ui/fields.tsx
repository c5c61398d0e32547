import { cloneElement, isValidElement, useId, type InputHTMLAttributes, type ReactElement, type ReactNode, useRef } from "react";
import { CircleAlert } from "lucide-react";

type TextFieldProps = InputHTMLAttributes<HTMLInputElement> & {
  fieldSize?: "md" | "sm" | "lg";
  leading?: ReactNode;
  hint?: ReactNode;
  trailing?: ReactNode;
  invalid?: boolean;
  monospace?: boolean;
  inputRef?: React.Ref<HTMLInputElement>;
};

export function TextField({ fieldSize = "md", leading, hint, trailing, invalid, monospace, inputRef, ...input }: TextFieldProps) {
  const own = useRef<HTMLInputElement | null>(null);
  return (
    <div
      className="ui-text-field"
      data-size={fieldSize}
      data-invalid={invalid ? "" : undefined}
      data-mono={monospace ? "" : undefined}
      onMouseDown={(event) => {
        const target = event.target as HTMLElement;
        if (target.closest("input, button, a, textarea, select")) return;
        event.preventDefault();
        own.current?.focus();
      }}
    >
      {leading}
      <input
        {...input}
        aria-invalid={invalid || input["aria-invalid"] || undefined}
        ref={(element) => {
          own.current = element;
          if (typeof inputRef === "function") inputRef(element);
          else if (inputRef) (inputRef as React.MutableRefObject<HTMLInputElement | null>).current = element;
        }}
      />
      {hint}
      {trailing}
    </div>
  );
}

/** Connects a label and its help or error text to one control; an error replaces the help. */
export function FormField({
  label,
  help,
  error,
  children,
}: {
  label: ReactNode;
  help?: ReactNode;
  error?: ReactNode;
  children: ReactElement<Record<string, unknown>>;
}) {
  const id = useId();
  const controlId = `${id}-control`;
  const noteId = `${id}-note`;
  const note = error ?? help;
  const control = isValidElement(children)
    ? cloneElement(children, {
        id: controlId,
        "aria-describedby": note ? noteId : undefined,
        invalid: error ? true : (children.props.invalid as boolean | undefined),
      })
    : children;
  return (
    <div className="ui-form-field" data-invalid={error ? "" : undefined}>
      <label className="ui-form-label" htmlFor={controlId}>
        {label}
      </label>
      {control}
      {error ? (
        <div className="ui-form-error" id={noteId} role="alert">
          <CircleAlert size={14} strokeWidth={1.5} aria-hidden="true" />
          <span>{error}</span>
        </div>
      ) : help ? (
        <div className="ui-form-help" id={noteId}>
          {help}
        </div>
      ) : null}
    </div>
  );
}
