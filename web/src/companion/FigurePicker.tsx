import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { gridIndex } from "../ui/rovingKeys";
import { neutralPose, type Pose } from "./brain";
import { BLUSH } from "./colours";
import { rigOf } from "./CompanionView";
import { drawRig } from "./drawRig";
import { FIGURE_IDS_FOR_COMPANION, FIGURE_NAMES } from "./figures";
import { waveFrames } from "./thumbnails";

const COLUMNS = 6;

function Thumbnail({ id, playing }: { id: string; playing: boolean }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [frame, setFrame] = useState(0);
  useEffect(() => {
    if (!playing) {
      setFrame(0);
      return;
    }
    const timer = window.setInterval(() => setFrame((n) => (n + 1) % 16), 1000 / 12);
    return () => window.clearInterval(timer);
  }, [playing]);
  useEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context || !canvas.current) return;
    const rig = rigOf(id);
    const pose: Pose = playing ? waveFrames(id)[frame] : neutralPose();
    canvas.current.width = rig.canvas.width * 2;
    canvas.current.height = rig.canvas.height * 2;
    context.clearRect(0, 0, canvas.current.width, canvas.current.height);
    drawRig(context, rig, pose, 2, rig.canvas.anchorX, rig.canvas.anchorY, false, BLUSH);
  }, [id, playing, frame]);
  return <canvas ref={canvas} className="companion-thumb" aria-hidden="true" />;
}

/** The figure picker: one button per figure in a grid of six; arrows, Home and End move without wrapping. */
export function FigurePicker({ chosen, onChoose }: { chosen: string | null; onChoose: (id: string) => void }) {
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const [active, setActive] = useState<string | null>(null);
  const onKey = (event: KeyboardEvent, index: number) => {
    const next = gridIndex(event.key, index, FIGURE_IDS_FOR_COMPANION.length, COLUMNS);
    if (next === null) return;
    event.preventDefault();
    buttons.current[next]?.focus();
  };
  return (
    <div className="companion-picker" role="group">
      {FIGURE_IDS_FOR_COMPANION.map((id, index) => (
        <button
          key={id}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          className="companion-figure"
          aria-pressed={chosen === id}
          aria-label={FIGURE_NAMES[id]}
          tabIndex={(chosen ?? FIGURE_IDS_FOR_COMPANION[0]) === id ? 0 : -1}
          onClick={() => onChoose(id)}
          onKeyDown={(event) => onKey(event, index)}
          onMouseEnter={() => setActive(id)}
          onMouseLeave={() => setActive(null)}
          onFocus={() => setActive(id)}
          onBlur={() => setActive(null)}
        >
          <Thumbnail id={id} playing={active === id} />
        </button>
      ))}
    </div>
  );
}
