import { memo } from "react";
import { figureDrawing, type CellPart, type FigureRect } from "./figureRects";

const PART_CLASS: Partial<Record<CellPart, string>> = {
  eye: "pixel-eye",
  near: "pixel-foot pixel-foot--near",
  far: "pixel-foot pixel-foot--far",
  arm: "pixel-arm",
};

function Cell({ rect }: { rect: FigureRect }) {
  return <rect x={rect.x} y={rect.y} width={rect.width} height={rect.height} className={PART_CLASS[rect.part]} style={{ fill: rect.colour }} />;
}

/**
 * An agent drawn as pixel cells in SVG; decorative, so hidden from assistive technology. Its cells are drawn
 * again only for another agent, not whenever what holds it renders (the dock's figure renders with the workspace).
 */
export const AgentSprite = memo(function AgentSprite({ id, className }: { id: string; className?: string }) {
  const drawing = figureDrawing(id);
  const body = drawing.rects.filter((rect) => rect.part !== "hand");
  const hands = drawing.rects.filter((rect) => rect.part === "hand");
  return (
    <svg
      className={["pixel-agent", `pixel-${drawing.id}`, className].filter(Boolean).join(" ")}
      viewBox={`0 0 ${drawing.width} ${drawing.height}`}
      preserveAspectRatio={drawing.tiled ? "xMidYMax meet" : "none"}
      shapeRendering="crispEdges"
      aria-hidden="true"
      focusable="false"
    >
      {body.map((rect, index) => (
        <Cell key={index} rect={rect} />
      ))}
      <g data-part="hand">
        {hands.map((rect, index) => (
          <Cell key={index} rect={rect} />
        ))}
      </g>
    </svg>
  );
});
