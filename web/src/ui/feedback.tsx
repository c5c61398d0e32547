import type { ReactNode } from "react";
import { X } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";

export function Spinner({ size = "md", label }: { size?: "sm" | "md" | "lg"; label?: string }) {
  return label ? (
    <span className="ui-spinner" data-size={size} role="status" aria-label={label} />
  ) : (
    <span className="ui-spinner" data-size={size} aria-hidden="true" />
  );
}

export function clampProgress(value: number): number {
  return Math.min(100, Math.max(0, value));
}

export function ProgressBar({
  value,
  tone = "neutral",
  size = "md",
  label,
}: {
  value?: number | null;
  tone?: "neutral" | "accent" | "success" | "danger";
  size?: "md" | "sm";
  label?: string;
}) {
  const known = typeof value === "number" && Number.isFinite(value);
  const clamped = known ? clampProgress(value) : undefined;
  return (
    <div
      className="ui-progress"
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={clamped}
      data-tone={tone}
      data-size={size}
      data-indeterminate={known ? undefined : ""}
    >
      <div className="ui-progress-fill" style={known ? { width: `${clamped}%` } : undefined} />
    </div>
  );
}

export function Skeleton({
  shape = "rect",
  width,
  height,
}: {
  shape?: "rect" | "text" | "block" | "circle";
  width?: number | string;
  height?: number | string;
}) {
  return <span className="ui-skeleton" data-shape={shape} style={{ width, height }} aria-hidden="true" />;
}

export function EmptyState({
  title,
  body,
  actions,
  art,
  level = 3,
}: {
  title: ReactNode;
  body?: ReactNode;
  actions?: ReactNode;
  art?: ReactNode;
  level?: 2 | 3 | 4;
}) {
  const Heading = `h${level}` as "h3";
  return (
    <div className="ui-empty">
      {art ? <div className="ui-empty-art">{art}</div> : null}
      <Heading className="ui-empty-title">{title}</Heading>
      {body ? <div className="ui-empty-body">{body}</div> : null}
      {actions ? <div className="ui-empty-actions">{actions}</div> : null}
    </div>
  );
}

export function Toast({
  tone = "info",
  title,
  description,
  action,
  onDismiss,
}: {
  tone?: "info" | "success" | "danger";
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
  onDismiss?: () => void;
}) {
  useLanguage();
  const danger = tone === "danger";
  return (
    <div className="ui-toast" data-tone={tone} role={danger ? "alert" : "status"} aria-live={danger ? "assertive" : "polite"}>
      <div className="ui-toast-text">
        <div className="ui-toast-title">{title}</div>
        {description ? <div className="ui-toast-description">{description}</div> : null}
      </div>
      {action}
      {onDismiss ? (
        <button type="button" className="ui-toast-dismiss" aria-label={bilingual("Dismiss notification", "Bildirimi kapat")} onClick={onDismiss}>
          <X size={16} strokeWidth={1.5} aria-hidden="true" />
        </button>
      ) : null}
    </div>
  );
}
