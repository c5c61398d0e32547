import { useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { indexScale, spreadLabels, type IndexDay } from "./model";
import { oneDecimal, whole } from "./format";
import { formatIsoDay } from "../i18n/format";

const HEIGHT = 232;
const MARGIN = { left: 36, right: 96, top: 12, bottom: 28 };


/** The power index of the last 30 days: free and paid lines, labels at the end, a keyboard-readable day tip. */
export function IndexChart({ index }: { index: IndexDay[] }) {
  useLanguage();
  const days = index.slice(-30);
  const box = useRef<HTMLDivElement | null>(null);
  const [width, setWidth] = useState(640);
  const [selected, setSelected] = useState<number | null>(null);

  useEffect(() => {
    const element = box.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(Math.max(240, element.clientWidth || 640)));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const values = days.flatMap((day) => [day.free, day.paid]).filter((value): value is number => value !== null);
  if (days.length < 2 || values.length === 0)
    return <p className="bench-empty">{bilingual("Not enough history yet. The index appears after two days of scores.", "Henüz yeterli geçmiş yok. Endeks iki günlük puandan sonra görünür.")}</p>;

  const scale = indexScale(values);
  const inner = { width: width - MARGIN.left - MARGIN.right, height: HEIGHT - MARGIN.top - MARGIN.bottom };
  const x = (i: number) => MARGIN.left + (days.length === 1 ? 0 : (i / (days.length - 1)) * inner.width);
  const y = (value: number) => MARGIN.top + inner.height - ((value - scale.min) / (scale.max - scale.min || 1)) * inner.height;
  const path = (pick: (day: IndexDay) => number | null) => {
    let d = "";
    let pen = false;
    days.forEach((day, i) => {
      const value = pick(day);
      if (value === null) {
        pen = false;
        return;
      }
      d += `${pen ? "L" : "M"}${x(i).toFixed(1)},${y(value).toFixed(1)}`;
      pen = true;
    });
    return d;
  };
  const last = days[days.length - 1];
  const ends = [
    { key: "free", value: last.free, label: bilingual("Free", "Ücretsiz") },
    { key: "paid", value: last.paid, label: bilingual("Paid", "Ücretli") },
  ].filter((end): end is { key: string; value: number; label: string } => end.value !== null);
  const labelY = ends.map((end) => y(end.value));
  if (labelY.length === 2) [labelY[0], labelY[1]] = spreadLabels(labelY[0], labelY[1]);
  // With two or three days the middle day is also the first or the last; each day is labelled once.
  const labelled = [...new Set([0, Math.floor((days.length - 1) / 2), days.length - 1])];
  const read = (value: number | null) => (value === null ? "—" : oneDecimal(value));
  const label = bilingual(
    `Power index over ${days.length} days. Free ends at ${oneDecimal(last.free ?? 0)}, paid at ${oneDecimal(last.paid ?? 0)}. Use the arrow keys to read each day.`,
    `${days.length} günlük güç endeksi. Ücretsiz ${oneDecimal(last.free ?? 0)}, ücretli ${oneDecimal(last.paid ?? 0)} ile bitiyor. Her günü okumak için ok tuşlarını kullan.`,
  );
  const choose = (key: string) => {
    const from = selected ?? days.length - 1;
    const next = key === "ArrowLeft" ? Math.max(0, selected === null ? from : from - 1) : key === "ArrowRight" ? Math.min(days.length - 1, selected === null ? from : from + 1) : key === "Home" ? 0 : key === "End" ? days.length - 1 : null;
    return next;
  };

  return (
    <div className="bench-index" ref={box}>
      <svg
        width={width}
        height={HEIGHT}
        role="img"
        aria-label={label}
        tabIndex={0}
        onKeyDown={(event) => {
          const next = choose(event.key);
          if (next === null) return;
          event.preventDefault();
          setSelected(next);
        }}
        onBlur={() => setSelected(null)}
        onPointerLeave={() => setSelected(null)}
        onPointerMove={(event) => {
          const rect = event.currentTarget.getBoundingClientRect();
          const position = event.clientX - rect.left - MARGIN.left;
          setSelected(Math.max(0, Math.min(days.length - 1, Math.round((position / (inner.width || 1)) * (days.length - 1)))));
        }}
      >
        {scale.ticks.map((tick) => (
          <g key={tick} className="bench-tick">
            <line x1={MARGIN.left} x2={width - MARGIN.right} y1={y(tick)} y2={y(tick)} />
            <text x={MARGIN.left - 6} y={y(tick)} textAnchor="end" dominantBaseline="middle">
              {whole(tick)}
            </text>
          </g>
        ))}
        <path className="bench-line" data-series="free" d={path((day) => day.free)} fill="none" />
        <path className="bench-line" data-series="paid" d={path((day) => day.paid)} fill="none" />
        {ends.map((end, i) => (
          <g key={end.key} className="bench-end" data-series={end.key}>
            <circle cx={x(days.length - 1)} cy={y(end.value)} r={3} />
            <text x={x(days.length - 1) + 8} y={labelY[i]} dominantBaseline="middle" data-label-y={labelY[i].toFixed(1)}>
              {oneDecimal(end.value)} {end.label}
            </text>
          </g>
        ))}
        {labelled.map((i) => (
          <text key={i} className="bench-day" x={x(i)} y={HEIGHT - 8} textAnchor="middle">
            {formatIsoDay(days[i].day)}
          </text>
        ))}
        {selected !== null ? (
          <g className="bench-selected">
            <line x1={x(selected)} x2={x(selected)} y1={MARGIN.top} y2={MARGIN.top + inner.height} />
            {days[selected].free !== null ? <circle cx={x(selected)} cy={y(days[selected].free!)} r={3} /> : null}
            {days[selected].paid !== null ? <circle cx={x(selected)} cy={y(days[selected].paid!)} r={3} /> : null}
          </g>
        ) : null}
      </svg>
      {selected !== null ? (
        <div className="bench-tip" data-side={x(selected) > width / 2 ? "left" : "right"} role="status">
          {formatIsoDay(days[selected].day)} · {bilingual("Free", "Ücretsiz")} {read(days[selected].free)} · {bilingual("Paid", "Ücretli")} {read(days[selected].paid)}
        </div>
      ) : null}
      <details>
        <summary>{bilingual("Show as table", "Tablo olarak göster")}</summary>
        <table>
          <thead>
            <tr>
              <th>{bilingual("Day", "Gün")}</th>
              <th>{bilingual("Free", "Ücretsiz")}</th>
              <th>{bilingual("Paid", "Ücretli")}</th>
            </tr>
          </thead>
          <tbody>
            {[...days].reverse().map((day) => (
              <tr key={day.day}>
                <td>{formatIsoDay(day.day)}</td>
                <td>{read(day.free)}</td>
                <td>{read(day.paid)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </details>
    </div>
  );
}
