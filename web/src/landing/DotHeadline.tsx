import { useEffect, useRef } from "react";
import { dotOpacity, inShine, layoutDots, restingFor, shineCentre, stepDots, type Dot, type Pointer } from "./dots";
import { motionReduced, rootProperty, watchRootAttributes } from "./motionWatch";
import { holdWhileTyping } from "./typingHold";

const TONES = ["--en-dot-1", "--en-dot-2", "--en-dot-3", "--en-dot-4"];
// While the dots rest the canvas still follows the phrase if the layout moves it, at this pace instead of every frame.
const RESTING_CHECK_MS = 250;

/** Draws the phrase into a hidden canvas in the element's own font and lays the dots over it. */
function measureDots(element: HTMLElement): { dots: Dot[]; fontSize: number } | null {
  const style = getComputedStyle(element);
  const fontSize = parseFloat(style.fontSize) || 16;
  const rect = element.getBoundingClientRect();
  const width = Math.ceil(rect.width);
  const height = Math.ceil(rect.height);
  if (width <= 0 || height <= 0) return null;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return null;
  context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  context.textBaseline = "middle";
  context.fillStyle = "#000";
  context.fillText(element.textContent ?? "", 0, height / 2);
  const pixels = context.getImageData(0, 0, width, height).data;
  return { dots: layoutDots((x, y) => pixels[(y * width + x) * 4 + 3], width, height, fontSize), fontSize };
}

/** Runs the dots over a full-window canvas until stopped; null when nothing can be drawn. */
function startDots(element: HTMLElement, canvas: HTMLCanvasElement): (() => void) | null {
  const measured = measureDots(element);
  const context = canvas.getContext("2d");
  if (!measured || !context) return null;
  const { dots, fontSize } = measured;
  let tones = TONES.map((name) => rootProperty(name, "#f76b15"));
  let highlight = rootProperty("--en-dot-hi", "#18140e");
  let pointer: Pointer | null = null;
  const started = performance.now();
  let last = started;
  let frame = 0;
  let restTimer = 0;

  // The canvas covers the phrase and the room the dots need to scatter and be pushed about.
  const margin = Math.ceil(Math.max(80, 1.5 * fontSize) + 1.6 * fontSize + 30);
  const ratio = Math.min(2, window.devicePixelRatio || 1);
  let placed = "";
  const place = (box: DOMRect) => {
    const width = Math.ceil(box.width + 2 * margin);
    const height = Math.ceil(box.height + 2 * margin);
    if (canvas.width !== Math.ceil(width * ratio) || canvas.height !== Math.ceil(height * ratio)) {
      canvas.width = Math.ceil(width * ratio);
      canvas.height = Math.ceil(height * ratio);
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      placed = "";
    }
    const position = `translate(${box.left - margin}px, ${box.top - margin}px)`;
    if (position !== canvas.style.transform) canvas.style.transform = position;
  };
  const wake = () => {
    if (!restTimer) return;
    window.clearTimeout(restTimer);
    restTimer = 0;
    last = performance.now();
    frame = requestAnimationFrame(draw);
  };
  const resize = () => {
    placed = "";
    wake();
  };
  const draw = (now: number) => {
    frame = 0;
    restTimer = 0;
    if (typing.held()) return;
    if (document.hidden) {
      frame = requestAnimationFrame(draw);
      return;
    }
    stepDots(dots, (now - last) / (1000 / 60), now - started, fontSize, pointer, now);
    last = now;
    const box = element.getBoundingClientRect();
    place(box);
    // Resting dots wait on a timer for the next sweep or a pointer instead of spinning through every frame.
    const rest = restingFor(dots, now - started, pointer, now);
    if (rest > 0) restTimer = window.setTimeout(() => draw(performance.now()), Math.min(rest, RESTING_CHECK_MS));
    else frame = requestAnimationFrame(draw);
    const shine = shineCentre(now - started, box.width, fontSize);
    // Settled dots out of the shine need no new paint.
    const state = dots.map((dot) => `${dot.x.toFixed(1)},${dot.y.toFixed(1)},${dotOpacity(dot, now - started).toFixed(2)}`).join(";") + (shine === null ? "" : shine.toFixed(0));
    if (state === placed) return;
    placed = state;
    context.clearRect(0, 0, canvas.width, canvas.height);
    for (const dot of dots) {
      const opacity = dotOpacity(dot, now - started);
      if (opacity <= 0) continue;
      const shining = inShine(dot, shine, fontSize);
      context.globalAlpha = opacity;
      context.fillStyle = shining ? highlight : tones[dot.tone];
      context.beginPath();
      context.arc(margin + dot.x, margin + dot.y - (shining ? 1.5 : 0), dot.radius, 0, Math.PI * 2);
      context.fill();
    }
  };
  const onPointer = (event: PointerEvent) => {
    const box = element.getBoundingClientRect();
    const x = event.clientX - box.left;
    const y = event.clientY - box.top;
    const now = performance.now();
    pointer = pointer ? { x, y, vx: x - pointer.x, vy: y - pointer.y, movedAt: now } : { x, y, vx: 0, vy: 0, movedAt: now };
    wake();
  };
  const onVisibility = () => {
    last = performance.now();
    placed = "";
  };
  const stopTheme = watchRootAttributes(["data-theme"], () => {
    tones = TONES.map((name) => rootProperty(name, "#f76b15"));
    highlight = rootProperty("--en-dot-hi", "#18140e");
    placed = "";
    wake();
  });
  // Held, the dots wait without a frame or a timer; a pointer or a resize does not wake them.
  const typing = holdWhileTyping(
    document,
    () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(restTimer);
      frame = 0;
      restTimer = 0;
    },
    () => {
      last = performance.now();
      frame = requestAnimationFrame(draw);
    },
  );
  window.addEventListener("resize", resize);
  window.addEventListener("pointermove", onPointer);
  document.addEventListener("visibilitychange", onVisibility);
  element.dataset.bubbles = "";
  frame = requestAnimationFrame(draw);
  return () => {
    cancelAnimationFrame(frame);
    window.clearTimeout(restTimer);
    typing.stop();
    stopTheme();
    window.removeEventListener("resize", resize);
    window.removeEventListener("pointermove", onPointer);
    document.removeEventListener("visibilitychange", onVisibility);
    delete element.dataset.bubbles;
    context.clearRect(0, 0, canvas.width, canvas.height);
  };
}

/** The headline's key phrase, redrawn as coloured dots while motion is allowed; the text stays for readers. */
export function DotHeadline({ text }: { text: string }) {
  const phrase = useRef<HTMLSpanElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    let stop: (() => void) | null = null;
    let fontsReady = false;
    let alive = true;
    const update = () => {
      const blocked = motionReduced() || !fontsReady || document.documentElement.dataset.boot === "in";
      if (blocked && stop) {
        stop();
        stop = null;
      } else if (!blocked && !stop && phrase.current && canvas.current) {
        stop = startDots(phrase.current, canvas.current);
      }
    };
    const stopWatch = watchRootAttributes(["data-motion", "data-boot"], update);
    void (document.fonts?.ready ?? Promise.resolve()).then(() => {
      if (!alive) return;
      fontsReady = true;
      update();
    });
    return () => {
      alive = false;
      stopWatch();
      stop?.();
    };
  }, [text]);
  return (
    <>
      <span className="dot-headline" ref={phrase}>
        {text}
      </span>
      <canvas className="dot-headline-canvas" ref={canvas} aria-hidden="true" />
    </>
  );
}
