import { useEffect, useRef, useState, type RefObject } from "react";
import { AgentFigure, usePixelRatio } from "../pixel/AgentFigure";
import { planWalk, snapToDevice, walkPosition, walkSafetyMs, WALK_STEP_MS } from "./walk";

const TARGET = '.dock-tab[aria-current="page"], .dock-area, .dock-crumb-item';

type Stance = { x: number; facing: "left" | "right"; frame: 0 | 1; walking: boolean };

function centreOf(element: HTMLElement, column: HTMLElement): number {
  const box = element.getBoundingClientRect();
  return box.left + box.width / 2 - column.getBoundingClientRect().left;
}

/**
 * The claude figure standing on the dock over the current tab, area chip or crumb item. It walks to a
 * new target in steps and looks toward a tab under the pointer.
 */
export function DockFigure({ columnRef, reducedMotion, watch }: { columnRef: RefObject<HTMLElement | null>; reducedMotion: boolean; watch: unknown }) {
  const ratio = usePixelRatio();
  const [stance, setStance] = useState<Stance | null>(null);
  const [look, setLook] = useState<"left" | "right" | null>(null);
  const position = useRef<number | null>(null);
  const timers = useRef<number[]>([]);

  const stop = () => {
    timers.current.forEach((timer) => window.clearTimeout(timer));
    timers.current = [];
  };

  /** Stands the figure over the current target; `settle` moves it without walking (a layout change). */
  const place = useRef<(settle: boolean) => void>(() => {});
  place.current = (settle: boolean) => {
    const column = columnRef.current;
    const target = column?.querySelector<HTMLElement>(TARGET);
    stop();
    if (!column || !target) {
      position.current = null;
      setStance(null);
      return;
    }
    const to = snapToDevice(centreOf(target, column), ratio);
    const from = position.current;
    const plan = planWalk(from ?? to, to, {
      first: from === null || settle,
      reducedMotion,
      hidden: document.visibilityState === "hidden",
    });
    position.current = to;
    if (plan.kind === "jump") {
      setStance((current) => ({ x: plan.to, facing: current?.facing ?? "right", frame: 0, walking: false }));
      return;
    }
    for (let step = 1; step <= plan.steps; step += 1) {
      timers.current.push(
        window.setTimeout(() => {
          setStance({ x: walkPosition(plan, step, ratio), facing: plan.facing, frame: (step % 2) as 0 | 1, walking: step < plan.steps });
        }, step * WALK_STEP_MS),
      );
    }
    timers.current.push(
      window.setTimeout(() => setStance({ x: plan.to, facing: plan.facing, frame: 0, walking: false }), walkSafetyMs(plan.steps)),
    );
  };

  // After the commit, so the column and its dock are both attached.
  useEffect(() => place.current(false), [columnRef, reducedMotion, ratio, watch]);

  // Fonts arriving or the window resizing move the tabs: the figure follows without walking.
  useEffect(() => {
    const column = columnRef.current;
    if (!column || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => place.current(true));
    observer.observe(column);
    const dock = column.querySelector(".dock");
    if (dock) observer.observe(dock);
    return () => observer.disconnect();
  }, [columnRef]);

  useEffect(() => stop, []);

  useEffect(() => {
    const column = columnRef.current;
    if (!column) return;
    const onOver = (event: PointerEvent) => {
      const tab = (event.target as HTMLElement | null)?.closest<HTMLElement>(".dock-tab");
      if (!tab || tab.getAttribute("aria-current") === "page" || position.current === null) return setLook(null);
      setLook(centreOf(tab, column) < position.current ? "left" : "right");
    };
    const onLeave = () => setLook(null);
    column.addEventListener("pointerover", onOver);
    column.addEventListener("pointerleave", onLeave);
    return () => {
      column.removeEventListener("pointerover", onOver);
      column.removeEventListener("pointerleave", onLeave);
    };
  }, [columnRef]);

  if (!stance) return null;
  return (
    <span
      className="dock-figure"
      data-facing={stance.facing}
      data-walking={stance.walking ? "" : undefined}
      data-frame={stance.frame}
      data-look={look ?? undefined}
      style={{ transform: `translateX(${stance.x}px)` }}
    >
      <AgentFigure id="claude" />
    </span>
  );
}
