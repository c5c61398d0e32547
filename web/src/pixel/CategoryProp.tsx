import { PROP_HEIGHT, PROP_WIDTH, propRuns } from "./props";

/** A category object in SVG; the page's style colours each letter's class. */
export function CategoryProp({ name, className }: { name: string; className?: string }) {
  return (
    <svg
      className={["pixel-prop", className].filter(Boolean).join(" ")}
      viewBox={`0 0 ${PROP_WIDTH} ${PROP_HEIGHT}`}
      shapeRendering="crispEdges"
      aria-hidden="true"
      focusable="false"
    >
      {propRuns(name).map((run, index) => (
        <rect key={index} className={`px-${run.letter}`} x={run.x} y={run.y} width={run.length} height={1} />
      ))}
    </svg>
  );
}
