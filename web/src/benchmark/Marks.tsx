import { bilingual, useLanguage } from "../i18n/language";
import { formatPercent } from "../i18n/format";
import { oneDecimal } from "./format";
import { barWidth } from "./model";

export function SourceMark({ source }: { source: string }) {
  useLanguage();
  const kind = source === "saha" ? "field" : source === "tahmini" ? "estimated" : "unknown";
  if (kind === "unknown")
    return (
      <span className="bench-source" data-source="unknown" title={bilingual("Source unknown", "Kaynak bilinmiyor")}>
        —
      </span>
    );
  return (
    <span
      className="bench-source"
      data-source={kind}
      title={kind === "field" ? bilingual("Scored from runs reported by the QUV report skill", "QUV rapor skill’inin bildirdiği çalışmalardan puanlandı") : bilingual("Projected until enough runs are reported", "Yeterli çalışma bildirilene kadar tahmin")}
    >
      {kind === "field" ? bilingual("Field", "Saha") : bilingual("Est.", "Tahm.")}
    </span>
  );
}

/** Horizontal bars against a maximum, each with its label, value and note. */
export function Bars({ bars, max, percent }: { bars: { key: string; label: string; value: number; note?: string }[]; max?: number; percent?: boolean }) {
  const top = max ?? Math.max(1, ...bars.map((bar) => bar.value));
  return (
    <ul className="bench-bars">
      {bars.map((bar) => (
        <li key={bar.key} title={bar.note ? `${bar.label}: ${bar.note}` : undefined}>
          <span>{bar.label}</span>
          <span className="bench-bar" aria-hidden="true">
            <span style={{ width: `${barWidth(bar.value, top)}%` }} />
          </span>
          <span>{percent ? formatPercent(bar.value) : oneDecimal(bar.value)}</span>
          {bar.note ? <span className="bench-note">{bar.note}</span> : null}
        </li>
      ))}
    </ul>
  );
}
