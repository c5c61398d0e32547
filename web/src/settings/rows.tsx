import type { ReactNode } from "react";
import { AlertCircle, Check } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { Spinner } from "../ui/feedback";

/** The one row save that may show at a time on the settings page. */
export type SaveStatus = { key: string; phase: "saving" | "saved" | "error"; message?: string };

export function SectionHead({
  id,
  title,
  count,
  description,
  actions,
}: {
  id?: string;
  title: ReactNode;
  count?: number;
  description?: ReactNode;
  actions?: ReactNode;
}) {
  return (
    <header className="settings-section-head">
      <div className="settings-section-title-row">
        <h2 id={id} tabIndex={-1} className="settings-section-title">
          {title}
          {count !== undefined ? <span className="settings-count">{count}</span> : null}
        </h2>
        {actions ? <div className="settings-section-actions">{actions}</div> : null}
      </div>
      {description ? <p className="settings-section-description">{description}</p> : null}
    </header>
  );
}

export function Group({ title, children }: { title?: ReactNode; children: ReactNode }) {
  return (
    <div className="settings-group">
      {title ? <h3 className="settings-group-title">{title}</h3> : null}
      <div className="settings-group-rows">{children}</div>
    </div>
  );
}

export function RowStatus({ status }: { status: SaveStatus }) {
  useLanguage();
  if (status.phase === "error")
    return (
      <p className="settings-row-status" data-phase="error" role="alert">
        <AlertCircle size={14} aria-hidden="true" />
        {status.message || bilingual("Could not save. Your previous setting was kept.", "Kaydedilemedi. Önceki ayarın korundu.")}
      </p>
    );
  if (status.phase === "saving")
    return (
      <p className="settings-row-status" data-phase="saving" role="status">
        <Spinner size="sm" />
        {bilingual("Saving…", "Kaydediliyor…")}
      </p>
    );
  return (
    <p className="settings-row-status" data-phase="saved" role="status">
      <Check size={14} aria-hidden="true" />
      {bilingual("Saved", "Kaydedildi")}
    </p>
  );
}

export function Row({
  label,
  labelId,
  help,
  control,
  status,
  children,
}: {
  label: ReactNode;
  labelId?: string;
  help?: ReactNode;
  control?: ReactNode;
  status?: SaveStatus | null;
  children?: ReactNode;
}) {
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <div className="settings-row-label" id={labelId}>
          {label}
        </div>
        {help ? <div className="settings-row-help">{help}</div> : null}
        {children}
        {status ? <RowStatus status={status} /> : null}
      </div>
      {control ? <div className="settings-row-control">{control}</div> : null}
    </div>
  );
}

/** A button with role switch; a click while busy or disabled does nothing. */
export function Switch({
  checked,
  onChange,
  label,
  labelledBy,
  disabled,
  busy,
}: {
  checked: boolean;
  onChange: (next: boolean) => void;
  label?: string;
  labelledBy?: string;
  disabled?: boolean;
  busy?: boolean;
}) {
  return (
    <button
      type="button"
      role="switch"
      className="settings-switch"
      aria-checked={checked}
      aria-label={label}
      aria-labelledby={label ? undefined : labelledBy}
      aria-busy={busy || undefined}
      disabled={disabled}
      data-busy={busy ? "" : undefined}
      onClick={() => {
        if (busy || disabled) return;
        onChange(!checked);
      }}
    >
      <span className="settings-switch-thumb" aria-hidden="true" />
    </button>
  );
}

/** A failure: its title and line, what else the user should read (`children`), and the failure's own text under a disclosure. */
export function ErrorBox({ title, body, detail, children }: { title: ReactNode; body?: ReactNode; detail?: string; children?: ReactNode }) {
  useLanguage();
  return (
    <div className="settings-error" role="alert">
      <p className="settings-error-title">{title}</p>
      {body ? <p className="settings-error-body">{body}</p> : null}
      {children}
      {detail ? (
        <details>
          <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
          <pre>{detail}</pre>
        </details>
      ) : null}
    </div>
  );
}

export function LiveLine({ children }: { children: ReactNode }) {
  return (
    <p className="settings-live" role="status" aria-live="polite">
      {children}
    </p>
  );
}
