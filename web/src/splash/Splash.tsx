import { useEffect, useRef, useState } from "react";
import { seededRandom } from "../lib/seededRandom";
import { motionReduced, rootProperty } from "../landing/motionWatch";
import { renderPose, STILL } from "../pixel/pose";
import { rasterMark } from "./raster";
import {
  CREW,
  crewHop,
  crewProgress,
  dropOffset,
  dropOpacity,
  eyesAt,
  leaves,
  makeDrops,
  RAIN_SEED,
  SCHEDULE,
  STILL_FADE,
  stillOutAt,
  tileDelays,
  tileShare,
  TRACK_SEGMENTS,
  trackLit,
  trackRunner,
  type Phase,
} from "./schedule";

const SHOWN_KEY = "quv-splash-shown";

function alreadyShown(): boolean {
  try {
    return window.sessionStorage.getItem(SHOWN_KEY) !== null;
  } catch {
    return false;
  }
}

function markShown(): void {
  try {
    window.sessionStorage.setItem(SHOWN_KEY, "1");
  } catch {
    // Without storage the splash shows again on the next load.
  }
}

/** The launch screen, once per web-view session, until the workspace is ready. */
export function Splash({ ready }: { ready: boolean }) {
  const [show] = useState(() => !alreadyShown());
  const [still] = useState(() => motionReduced());
  const [phase, setPhase] = useState<Phase>("in");
  const appeared = useRef(performance.now());
  const readyRef = useRef(ready);
  readyRef.current = ready;
  const rootRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    if (!show) return;
    markShown();
  }, [show]);

  useEffect(() => {
    if (!show) return;
    const root = document.documentElement;
    if (phase === "gone") delete root.dataset.boot;
    else root.dataset.boot = phase;
    return () => {
      delete root.dataset.boot;
    };
  }, [show, phase]);

  // Still form: leave 900 ms after appearing once ready (8 s at most), gone 240 ms later.
  useEffect(() => {
    if (!show || !still || phase !== "in") return;
    const elapsed = performance.now() - appeared.current;
    const timer = window.setTimeout(() => setPhase("out"), Math.max(0, stillOutAt(elapsed, ready) - elapsed));
    return () => window.clearTimeout(timer);
  }, [show, still, phase, ready]);
  useEffect(() => {
    if (!show || !still || phase !== "out") return;
    const timer = window.setTimeout(() => setPhase("gone"), STILL_FADE);
    return () => window.clearTimeout(timer);
  }, [show, still, phase]);

  // Full motion: the rain, the eyes, the track and the crew, then the dissolve.
  useEffect(() => {
    if (!show || still) return;
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) {
      setPhase("gone");
      return;
    }
    const root = rootRef.current;
    const ratio = Math.min(2, window.devicePixelRatio || 1);
    const width = Math.ceil(window.innerWidth * ratio);
    const height = Math.ceil(window.innerHeight * ratio);
    canvas.width = width;
    canvas.height = height;
    const random = seededRandom(RAIN_SEED);
    const page = rootProperty("--sys-surface-app", "#f7f3ec");
    const ink = rootProperty("--sys-logo-ink", "#221c15");
    const accent = rootProperty("--sys-accent", "#fe8c04");
    const markWidth = Math.min(width * 0.5, 656 * ratio);
    const raster = rasterMark(Math.round(markWidth), ink, rootProperty("--sys-font-ui", "sans-serif"));
    const markLeft = (width - markWidth) / 2;
    const markTop = (height - (raster?.height ?? 0)) / 2;
    const drops = raster ? makeDrops(raster.cells, markWidth, height, random) : [];
    const unit = Math.max(2, Math.round(4 * ratio));
    const tile = 8 * unit;
    const columns = Math.ceil(width / tile);
    const rows = Math.ceil(height / tile);
    const dissolve = tileDelays(columns, rows, random);
    let leftAt: number | null = null;
    let frame = 0;
    const safety = window.setTimeout(() => setPhase("gone"), SCHEDULE.safety);

    const draw = (t: number) => {
      context.clearRect(0, 0, width, height);
      context.fillStyle = page;
      if (leftAt === null) context.fillRect(0, 0, width, height);
      else
        for (let y = 0; y < rows; y += 1)
          for (let x = 0; x < columns; x += 1) {
            const share = tileShare(t - leftAt - dissolve.delays[y * columns + x]);
            if (share <= 0) continue;
            const size = tile * share;
            context.fillRect(x * tile + (tile - size) / 2, y * tile + (tile - size) / 2, size, size);
          }
      const fade = leftAt === null ? 1 : Math.max(0, 1 - (t - leftAt) / 200);
      context.globalAlpha = fade * dropOpacity(t);
      for (const drop of drops) {
        const offset = raster ? dropOffset(drop, t, raster.cell) : null;
        if (offset === null || !raster) continue;
        context.fillStyle = drop.colour;
        context.fillRect(markLeft + drop.x, markTop + drop.y - offset, raster.cell, raster.cell);
      }
      context.globalAlpha = fade;
      const ready = readyRef.current;
      const lit = trackLit(t, ready);
      const runner = trackRunner(t, ready);
      const segment = unit * 3;
      const trackLeft = (width - TRACK_SEGMENTS * (segment + unit)) / 2;
      const trackTop = markTop + (raster?.height ?? 0) + unit * 6;
      for (let i = 0; i < TRACK_SEGMENTS; i += 1) {
        context.fillStyle = i < lit || i === runner ? accent : ink;
        context.globalAlpha = fade * (i < lit || i === runner ? 1 : 0.15);
        context.fillRect(trackLeft + i * (segment + unit), trackTop, segment, unit);
      }
      context.globalAlpha = fade;
      CREW.forEach((id, index) => {
        const { progress, fromLeft } = crewProgress(index, t);
        if (progress <= 0) return;
        const image = renderPose(id, { ...STILL, flip: !fromLeft, step: progress < 1 ? ((Math.floor(t / 90) % 4) as 0 | 1 | 2 | 3) : -1, arms: progress < 1 ? (Math.floor(t / 180) % 2 ? "swingA" : "swingB") : "down" });
        const place = width / 2 + (index - 2) * image.width * unit * 1.6;
        const start = fromLeft ? -image.width * unit : width;
        const x = start + (place - start) * progress;
        const y = trackTop + unit * 4 - crewHop(index, t, ready) * unit * 6;
        context.drawImage(image, x, y, image.width * unit, image.height * unit);
      });
      context.globalAlpha = 1;
      if (root) {
        root.dataset.stage = t >= SCHEDULE.resolveAt ? "crisp" : "rain";
        root.dataset.eyes = eyesAt(t);
      }
    };
    const tick = (now: number) => {
      const t = now - appeared.current;
      if (leftAt === null && leaves(t, readyRef.current)) {
        leftAt = t;
        setPhase("out");
      }
      draw(t);
      if (leftAt !== null && t - leftAt >= dissolve.goneAfter) {
        setPhase("gone");
        return;
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(safety);
    };
  }, [show, still]);

  if (!show || phase === "gone") return null;
  return (
    <div
      className="splash"
      ref={rootRef}
      data-phase={phase}
      data-still={still ? "" : undefined}
      data-stage={still ? "crisp" : "rain"}
      data-eyes={still ? "open" : "shut"}
      aria-hidden="true"
    >
      {still ? null : <canvas className="splash-canvas" ref={canvasRef} />}
      <svg className="splash-mark" viewBox="0 0 328 172">
        <rect x="8" y="38" width="96" height="96" rx="24" fill="#FE8C04" />
        <g className="splash-eyes">
          <rect x="36" y="74" width="12" height="20" fill="#070709" />
          <rect x="64" y="74" width="12" height="20" fill="#070709" />
        </g>
        <text x="124" y="102" fontFamily="var(--sys-font-ui)" fontSize="40" fontWeight="600" fill="var(--sys-logo-ink, #FBF6EE)">
          QUV skills
        </text>
      </svg>
    </div>
  );
}
