import { useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { AgentFigure } from "../pixel/AgentFigure";
import { agentLabel, acceptedLink, changeText, kindLabel, whole } from "./format";
import { SourceMark } from "./Marks";
import { bestAgent, type BoardAgent, type Row } from "./model";

const FIGURES = new Set(["claude", "codex", "opencode", "antigravity"]);

/** 3×5 digit shapes, row by row. */
const DIGITS: Record<string, string[]> = {
  "1": ["010", "110", "010", "010", "111"],
  "2": ["111", "001", "111", "100", "111"],
  "3": ["111", "001", "111", "001", "111"],
};

function PixelDigits({ value }: { value: number }) {
  const digits = String(value).split("");
  const cell = 6;
  const width = digits.length * 4 - 1;
  return (
    <svg className="bench-digits" width={width * cell} height={5 * cell} viewBox={`0 0 ${width} 5`} shapeRendering="crispEdges" aria-hidden="true">
      {digits.flatMap((digit, d) =>
        (DIGITS[digit] ?? DIGITS["1"]).flatMap((row, y) => [...row].map((on, x) => (on === "1" ? <rect key={`${d}-${x}-${y}`} x={d * 4 + x} y={y} width={1} height={1} /> : null))),
      )}
    </svg>
  );
}

const initials = (title: string) =>
  title
    .split(/[\s-]+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => word[0]!.toUpperCase())
    .join("");

/** Played once per page life. */
let podiumPlayed = false;

export function Podium({ rows, agents, onOpen }: { rows: Row[]; agents: BoardAgent[]; onOpen: (link: string) => void }) {
  useLanguage();
  const band = useRef<HTMLOListElement | null>(null);
  const [entering, setEntering] = useState(false);
  useEffect(() => {
    const element = band.current;
    const reduced = document.documentElement.dataset.motion === "reduced" || (window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false);
    if (!element || podiumPlayed || reduced || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.intersectionRatio >= 0.5) && !podiumPlayed) {
          podiumPlayed = true;
          setEntering(true);
          observer.disconnect();
        }
      },
      { threshold: 0.5 },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const places = [rows[1], rows[0], rows[2]];
  const ranks = [2, 1, 3];
  return (
    <ol className="bench-podium" ref={band} data-entering={entering ? "" : undefined} onAnimationEnd={(event) => event.target instanceof HTMLElement && event.target.dataset.rank === "3" && setEntering(false)}>
      {places.map((row, i) => {
        const agent = bestAgent(row);
        const link = acceptedLink(row.href);
        return (
          <li key={row.id} className="bench-place" data-rank={ranks[i]}>
            <span className="bench-mascot">
              {agent && FIGURES.has(agent) ? (
                <span title={bilingual(`Scores best on ${agentLabel(agent, agents)}`, `En iyi ${agentLabel(agent, agents)} üzerinde`)}>
                  <AgentFigure id={agent} scale={2} />
                </span>
              ) : (
                <span className="bench-initials">{initials(row.title)}</span>
              )}
            </span>
            <span className="bench-block">
              <PixelDigits value={ranks[i]} />
              <span className="ui-sr-only">{ranks[i]}</span>
            </span>
            <span className="bench-caption">
              {link ? (
                <button type="button" className="ui-link" onClick={() => onOpen(link)}>
                  {row.title}
                </button>
              ) : (
                <strong>{row.title}</strong>
              )}
              <span>
                {whole(row.power)} {bilingual("power", "güç")}
                {row.change !== null ? ` · ${changeText(row.change)}` : ""}
              </span>
              <span className="ui-badge" data-tone="outline">
                {kindLabel(row.kind)}
              </span>
              <SourceMark source={row.source} />
            </span>
          </li>
        );
      })}
    </ol>
  );
}
