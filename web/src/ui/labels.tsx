import type { ReactNode } from "react";
import { X } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";

type BadgeKind = "skill" | "mcp" | "bundle";

export function Badge({
  tone = "neutral",
  kind,
  dot,
  icon,
  children,
}: {
  tone?: "neutral" | "success" | "warning" | "danger" | "info" | "outline";
  kind?: BadgeKind;
  dot?: boolean;
  icon?: ReactNode;
  children?: ReactNode;
}) {
  useLanguage();
  const named: Record<BadgeKind, string> = { skill: "Skill", mcp: "MCP", bundle: bilingual("Bundle", "Paket") };
  return (
    <span className="ui-badge" data-tone={tone} data-kind={kind}>
      {dot ? <span className="ui-badge-dot" aria-hidden="true" /> : null}
      {icon}
      {children ?? (kind ? named[kind] : null)}
    </span>
  );
}

export function Chip({
  children,
  selected,
  count,
  icon,
  facet,
  onToggle,
  onRemove,
}: {
  children: ReactNode;
  selected?: boolean;
  count?: number;
  icon?: ReactNode;
  facet?: string;
  onToggle?: () => void;
  onRemove?: () => void;
}) {
  useLanguage();
  if (onRemove) {
    const label = typeof children === "string" ? children : bilingual("filter", "Filtreyi");
    return (
      <span className="ui-chip" data-removable="">
        {facet ? <span className="ui-chip-facet">{facet}</span> : null}
        {icon}
        <span className="ui-chip-label" title={typeof children === "string" ? children : undefined}>
          {children}
        </span>
        <button type="button" className="ui-chip-remove" aria-label={bilingual(`Remove ${label}`, `${label} kaldır`)} onClick={onRemove}>
          <X size={14} strokeWidth={1.5} aria-hidden="true" />
        </button>
      </span>
    );
  }
  return (
    <button type="button" className="ui-chip" aria-pressed={!!selected} onClick={onToggle}>
      {icon}
      <span>{children}</span>
      {count !== undefined ? <span className="ui-chip-count">{count}</span> : null}
    </button>
  );
}

export function KeyCap({ children }: { children: ReactNode }) {
  return <kbd className="ui-keycap">{children}</kbd>;
}

export function Count({ value, label }: { value: ReactNode; label: string }) {
  return (
    <span className="ui-count">
      <span aria-hidden="true">{value}</span>
      <span className="ui-sr-only">{label}</span>
    </span>
  );
}
