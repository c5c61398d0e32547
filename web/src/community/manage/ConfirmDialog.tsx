import { useEffect, useId, useState, type ReactNode } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";

type ConfirmDialogProps = {
  open: boolean;
  title: string;
  consequence: string;
  points?: string[];
  confirmLabel: string;
  /** Plain-toned when false; danger by default. */
  danger?: boolean;
  busy?: boolean;
  error?: string | null;
  /** A name the user must type before confirming. */
  typedName?: string;
  /** Whether the confirm button may be pressed besides the typed name (a choice inside the extra content). */
  ready?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
  children?: ReactNode;
};

/** Asks before a change that cannot be taken back; stays open and shows the error when it fails. */
export function ConfirmDialog({ open, title, consequence, points, confirmLabel, danger = true, busy, error, typedName, ready = true, onConfirm, onCancel, children }: ConfirmDialogProps) {
  useLanguage();
  const [typed, setTyped] = useState("");
  const fieldId = useId();
  useEffect(() => {
    if (!open) setTyped("");
  }, [open]);
  const nameMatches = typedName === undefined || (typedName.trim() !== "" && typed.trim() === typedName.trim());
  const canConfirm = nameMatches && ready && !busy;
  const cancel = () => {
    if (!busy) onCancel();
  };
  return (
    <Dialog
      open={open}
      onClose={cancel}
      title={title}
      size="sm"
      dismissible={!busy}
      footer={
        <>
          <Button onClick={cancel} disabled={busy}>
            {bilingual("Cancel", "Vazgeç")}
          </Button>
          <Button variant={danger ? "danger" : "primary"} onClick={onConfirm} disabled={!canConfirm} loading={busy}>
            {confirmLabel}
          </Button>
        </>
      }
    >
      <p>{consequence}</p>
      {points?.length ? (
        <ul className="manage-confirm-points">
          {points.map((point) => (
            <li key={point}>{point}</li>
          ))}
        </ul>
      ) : null}
      {children}
      {typedName !== undefined ? (
        <div className="manage-confirm-name">
          <label htmlFor={fieldId}>
            {bilingual("To confirm, type the community’s name:", "Onaylamak için topluluğun adını yaz:")} <strong>{typedName}</strong>
          </label>
          <input
            id={fieldId}
            className="ui-input"
            value={typed}
            autoComplete="off"
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== "Enter") return;
              event.preventDefault();
              if (canConfirm) onConfirm();
            }}
          />
        </div>
      ) : null}
      {error ? (
        <p className="manage-error" role="alert">
          {error}
        </p>
      ) : null}
    </Dialog>
  );
}
