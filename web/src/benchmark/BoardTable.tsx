import { ArrowDown, ArrowUp, Minus } from "lucide-react";
import { useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { SITE_HOST } from "../config/site";
import { acceptedLink, changeText, kindLabel, whole } from "./format";
import { SourceMark } from "./Marks";
import { barWidth, heat, type BoardAgent, type RankedRow, type Sort, type SortKey } from "./model";

/** The leaderboard: sortable headers and one row button in the tab order, moved with the arrows, Home and End. */
export function BoardTable({
  rows,
  columns,
  chosen,
  sort,
  onSort,
  onOpen,
}: {
  rows: RankedRow[];
  columns: BoardAgent[];
  chosen: string;
  sort: Sort;
  onSort: (key: SortKey) => void;
  onOpen: (link: string) => void;
}) {
  useLanguage();
  const [active, setActive] = useState(0);
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const current = Math.min(active, Math.max(0, rows.length - 1));
  const header = (key: SortKey, label: string, title?: string) => (
    <th scope="col" aria-sort={sort.key === key ? (sort.dir === "asc" ? "ascending" : "descending") : undefined} title={title}>
      <button type="button" onClick={() => onSort(key)}>
        {label}
      </button>
    </th>
  );
  return (
    <table className="bench-table">
      <caption className="ui-sr-only">
        {bilingual(
          "Benchmark leaderboard: rank, tool, power, score per agent, 7-day change and score source. Column headers sort.",
          "Karşılaştırma sıralaması: sıra, araç, güç, ajan başına puan, 7 günlük değişim ve puan kaynağı. Sütun başlıkları sıralar.",
        )}
      </caption>
      <thead>
        <tr>
          {header("rank", "#", bilingual("Rank by power", "Güce göre sıra"))}
          {header("title", bilingual("Tool", "Araç"))}
          {header("power", bilingual("Power", "Güç"), bilingual("0–100, all agents", "0–100, tüm ajanlar"))}
          {columns.map((agent) => (
            <th key={agent.key} scope="col" aria-sort={sort.key === `agent:${agent.key}` ? (sort.dir === "asc" ? "ascending" : "descending") : undefined} title={bilingual(`Score on ${agent.name}`, `${agent.name} puanı`)}>
              <button type="button" onClick={() => onSort(`agent:${agent.key}`)}>
                {agent.name}
              </button>
            </th>
          ))}
          {header("change", bilingual("7 days", "7 gün"))}
          <th scope="col">{bilingual("Source", "Kaynak")}</th>
        </tr>
      </thead>
      <tbody
        onKeyDown={(event) => {
          const index = buttons.current.findIndex((button) => button === document.activeElement);
          if (index < 0) return;
          const next = event.key === "ArrowDown" ? Math.min(rows.length - 1, index + 1) : event.key === "ArrowUp" ? Math.max(0, index - 1) : event.key === "Home" ? 0 : event.key === "End" ? rows.length - 1 : null;
          if (next === null) return;
          event.preventDefault();
          setActive(next);
          buttons.current[next]?.focus();
        }}
      >
        {rows.map((row, index) => {
          const link = acceptedLink(row.href);
          return (
            <tr key={row.id} data-rank={row.rank <= 3 ? row.rank : undefined} data-link={link ? "" : undefined} onClick={link ? () => onOpen(link) : undefined}>
              <td>{row.rank}</td>
              <td>
                {link ? (
                  <button
                    ref={(element) => {
                      buttons.current[index] = element;
                    }}
                    type="button"
                    className="ui-link"
                    tabIndex={index === current ? 0 : -1}
                    aria-label={bilingual(`${row.title}, open on ${SITE_HOST}`, `${row.title}, ${SITE_HOST} üzerinde aç`)}
                    onFocus={() => setActive(index)}
                    onClick={(event) => {
                      event.stopPropagation();
                      onOpen(link);
                    }}
                  >
                    {row.title}
                  </button>
                ) : (
                  <span
                    ref={() => {
                      buttons.current[index] = null;
                    }}
                  >
                    {row.title}
                  </span>
                )}{" "}
                <span className="ui-badge" data-tone="outline">
                  {kindLabel(row.kind)}
                </span>
              </td>
              <td>
                {whole(row.power)}
                <span className="bench-bar" aria-hidden="true">
                  <span style={{ width: `${barWidth(row.power, 100)}%` }} />
                </span>
              </td>
              {columns.map((agent) => {
                const score = row.scores[agent.key];
                return (
                  <td key={agent.key} data-selected={agent.key === chosen ? "" : undefined} style={score !== undefined ? ({ "--bk-heat": heat(score) } as React.CSSProperties) : undefined}>
                    {score !== undefined ? whole(score) : <span title={bilingual("Not scored", "Puanlanmadı")}>—</span>}
                  </td>
                );
              })}
              <td>
                {row.change === null ? (
                  <span title={bilingual("No change data", "Değişim verisi yok")}>—</span>
                ) : (
                  <span>
                    {row.change > 0 ? <ArrowUp size={12} aria-hidden="true" /> : row.change < 0 ? <ArrowDown size={12} aria-hidden="true" /> : <Minus size={12} aria-hidden="true" />}
                    {changeText(row.change)}
                  </span>
                )}
              </td>
              <td>
                <SourceMark source={row.source} />
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
