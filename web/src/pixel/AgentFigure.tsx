import { useEffect, useState, type CSSProperties } from "react";
import { AgentSprite } from "./AgentSprite";
import { figureDrawing } from "./figureRects";
import { figureFor } from "./sprites";

/** One figure pixel in CSS pixels, so that it covers whole device pixels. */
export function figureUnit(pixelRatio: number, scale: number): number {
  const ratio = pixelRatio > 0 ? pixelRatio : 1;
  return (Math.max(1, Math.round(2 * ratio)) / ratio) * Math.max(1, Math.round(scale));
}

/** The figure's size in figure pixels. */
export function figureSteps(id: string): { width: number; height: number } {
  const drawing = figureDrawing(id);
  return id === "claude"
    ? { width: drawing.width / 4, height: (drawing.height / 7) * 2 }
    : { width: drawing.width / 5, height: drawing.height / 5 };
}

function currentRatio(): number {
  return typeof window === "undefined" ? 1 : window.devicePixelRatio || 1;
}

/** The device pixel ratio, followed when the window moves to a screen with another ratio. */
export function usePixelRatio(): number {
  const [ratio, setRatio] = useState(currentRatio);
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
    const onChange = () => setRatio(currentRatio());
    query.addEventListener?.("change", onChange);
    return () => query.removeEventListener?.("change", onChange);
  }, [ratio]);
  return ratio;
}

/** An agent's pixel figure (`figureFor`) on whole device pixels; decorative. */
export function AgentFigure({ id, scale = 1, className, style }: { id: string; scale?: number; className?: string; style?: CSSProperties }) {
  const ratio = usePixelRatio();
  const figure = figureFor(id);
  const unit = figureUnit(ratio, scale);
  const steps = figureSteps(figure);
  return (
    <span
      className={["agent-figure", className].filter(Boolean).join(" ")}
      data-agent={figure}
      aria-hidden="true"
      style={{ display: "inline-block", width: steps.width * unit, height: steps.height * unit, ...style }}
    >
      <AgentSprite id={figure} />
    </span>
  );
}
