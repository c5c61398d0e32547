import { useId, useState, type ReactNode } from "react";
import { BadgeCheck, BookOpen, Globe, Package, Pin, ShieldAlert, SquareTerminal, Star } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatCompact } from "../i18n/format";
import type { CatalogItem } from "../bridge/types";
import { Tooltip } from "../ui/Tooltip";
import { trustDetail, trustKind, trustLabel, trustTone, type TrustKind } from "./trust";

const TRUST_ICONS: Record<TrustKind, typeof Pin> = {
  agent: BadgeCheck,
  pinned: Pin,
  remote: Globe,
  local: SquareTerminal,
  registry: Package,
  catalog: BookOpen,
  unverified: ShieldAlert,
};

/** The trust kind as a focusable badge; its detail is the tooltip and the description. */
export function TrustBadge({ item }: { item: CatalogItem }) {
  useLanguage();
  const kind = trustKind(item);
  const Icon = TRUST_ICONS[kind];
  return (
    <Tooltip content={trustDetail(kind)}>
      <span className="trust-badge ui-badge" data-trust={kind} data-tone={trustTone(kind)} tabIndex={0}>
        <Icon size={12} strokeWidth={1.5} aria-hidden="true" />
        {trustLabel(kind)}
      </span>
    </Tooltip>
  );
}

export type Fact = { id: string; label: string; value: ReactNode; mono?: boolean; title?: string };

function Pairs({ facts, className, label }: { facts: Fact[]; className: string; label?: string }) {
  if (facts.length === 0) return null;
  return (
    <dl className={className} aria-label={label}>
      {facts.map((fact) => (
        <div key={fact.id} data-fact={fact.id}>
          <dt>{fact.label}</dt>
          <dd className={fact.mono ? "ui-mono" : undefined} title={fact.title}>
            {fact.value}
          </dd>
        </div>
      ))}
    </dl>
  );
}

export function StatsRow({ stats, compact }: { stats: Fact[]; compact?: boolean }) {
  return <Pairs facts={stats} className={compact ? "stats-row" + " stats-row-compact" : "stats-row"} />;
}

export function FactsList({ facts, label }: { facts: Fact[]; label?: string }) {
  return <Pairs facts={facts} className="facts-list" label={label} />;
}

/** The stars of an item as a stats entry, when it has any. */
export function starsFact(item: CatalogItem): Fact[] {
  if (typeof item.stars !== "number") return [];
  const title = bilingual(`${item.stars} ${item.stars === 1 ? "GitHub star" : "GitHub stars"}`, `${item.stars} GitHub yıldızı`);
  return [
    {
      id: "stars",
      label: bilingual("Stars", "Yıldız"),
      title,
      value: (
        <>
          <Star size={12} strokeWidth={1.5} aria-hidden="true" /> {formatCompact(item.stars)}
        </>
      ),
    },
  ];
}

/** A description that folds to four lines when it runs past the limit. */
export function ExpandableDescription({ text, limit = 240 }: { text: string; limit?: number }) {
  useLanguage();
  const id = useId();
  const [open, setOpen] = useState(false);
  const long = text.length > limit;
  return (
    <div className="expandable-description">
      <p id={id} data-collapsed={long && !open ? "" : undefined}>
        {text}
      </p>
      {long ? (
        <button type="button" className="ui-link" aria-expanded={open} aria-controls={id} onClick={() => setOpen(!open)}>
          {open ? bilingual("Show less", "Daha az göster") : bilingual("Read full description", "Açıklamanın tamamı")}
        </button>
      ) : null}
    </div>
  );
}
