import { useEffect, useRef, type MutableRefObject } from "react";
import { seededRandom } from "../lib/seededRandom";
import { motionReduced, watchRootAttributes } from "./motionWatch";
import { holdWhileTyping } from "./typingHold";
import { readPalette } from "./scene/colours";
import { drawScene, type SkyMotion } from "./scene/draw";
import { sceneLayout } from "./scene/layout";
import { createSky, nextBird, nextShootingStar } from "./scene/sky";
import { createWorld, figureAt, pressFigure, reactCheer, reactPuzzled, reactTyped, relayout, SKY_SEED, stepWorld, type World } from "./scene/world";

/** What the sign-in card can tell the scene. */
export type SceneReactions = { typed: () => void; puzzled: () => void; cheer: () => Promise<void> };

const IGNORED_PRESS = "input, button, a, select, textarea, label, .signin-card, .landing-bar";

/**
 * The decorative crew scene behind the landing: a seeded world stepped by animation frames (at most 100 ms a
 * step, drawn at most every 32 ms, only while visible and held while keys come in); under reduced
 * motion one still frame.
 */
export function CrewScene({ reactions, cardRef }: { reactions: MutableRefObject<SceneReactions | null>; cardRef: MutableRefObject<HTMLElement | null> }) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext("2d");
    if (!canvas || !context) return;
    const host = canvas.parentElement ?? document.documentElement;
    const still = motionReduced();
    const measure = () => {
      const ratio = window.devicePixelRatio || 1;
      const card = cardRef.current?.getBoundingClientRect();
      const draft = sceneLayout(window.innerWidth, window.innerHeight, ratio, null);
      const cardLeft = card && card.width > 0 ? Math.floor((card.left * ratio) / draft.scale) : null;
      return sceneLayout(window.innerWidth, window.innerHeight, ratio, cardLeft);
    };
    let layout = measure();
    const world: World = createWorld(layout, layout.pad + 16, still);
    let sky = createSky(layout.width, layout.ground);
    const skyRandom = seededRandom(SKY_SEED + 1);
    const motion: SkyMotion = { birdAt: 0, birdUntil: 0, starAt: 0, starUntil: 0 };
    let nextBirdAt = nextBird(skyRandom, 0);
    let nextStarAt = nextShootingStar(skyRandom, 0);
    let palette = readPalette();
    let pointerFraction = 0.5;
    let frame = 0;
    let last = 0;
    let drawnAt = -Infinity;

    const applyLayout = () => {
      layout = measure();
      canvas.width = layout.width;
      canvas.height = layout.height;
      const toCss = (scenePixels: number) => `${(scenePixels * layout.scale) / (window.devicePixelRatio || 1)}px`;
      host.style.setProperty("--en-ground", toCss(layout.groundFromBottom));
      // How far the skyline rises from the window's bottom: the landing's text keeps above it.
      host.style.setProperty("--en-skyline", toCss(layout.skylineFromBottom));
      relayout(world, layout, layout.pad + 16);
      sky = createSky(layout.width, layout.ground);
      context.imageSmoothingEnabled = false;
    };
    const draw = () => drawScene(context, world, sky, motion, palette, pointerFraction);
    const tick = (now: number) => {
      frame = 0;
      if (document.hidden || typing.held()) return;
      const elapsed = last ? now - last : 16;
      last = now;
      stepWorld(world, elapsed);
      if (world.time >= nextBirdAt) {
        motion.birdAt = world.time;
        motion.birdUntil = world.time + 6000;
        nextBirdAt = nextBird(skyRandom, world.time);
      }
      if (world.time >= nextStarAt) {
        motion.starAt = world.time;
        motion.starUntil = world.time + 700;
        nextStarAt = nextShootingStar(skyRandom, world.time);
      }
      if (now - drawnAt >= 32) {
        drawnAt = now;
        draw();
      }
      frame = requestAnimationFrame(tick);
    };
    const toScene = (event: PointerEvent | MouseEvent) => {
      const ratio = window.devicePixelRatio || 1;
      return { x: (event.clientX * ratio) / layout.scale, y: (event.clientY * ratio) / layout.scale };
    };
    const onMove = (event: PointerEvent) => {
      pointerFraction = event.clientX / Math.max(1, window.innerWidth);
      world.pointer = toScene(event);
    };
    const onLeave = () => {
      world.pointer = null;
    };
    const onPress = (event: PointerEvent) => {
      if (still || (event.target instanceof Element && event.target.closest(IGNORED_PRESS))) return;
      const point = toScene(event);
      const figure = figureAt(world, point.x, point.y);
      if (figure) pressFigure(world, figure);
    };
    const play = () => {
      last = 0;
      if (!still && !document.hidden && !typing.held() && !frame) frame = requestAnimationFrame(tick);
    };
    const pause = () => {
      cancelAnimationFrame(frame);
      frame = 0;
    };
    const typing = holdWhileTyping(document, pause, play);
    const onResize = () => {
      applyLayout();
      // A resized canvas is blank until drawn again.
      if (still || typing.held()) draw();
    };
    const stopWatch = watchRootAttributes(["data-theme", "data-motion"], () => {
      palette = readPalette();
      draw();
    });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(onResize);
    if (cardRef.current) observer?.observe(cardRef.current);

    reactions.current = {
      typed: () => !still && reactTyped(world),
      puzzled: () => !still && reactPuzzled(world),
      cheer: () => {
        if (still) return Promise.resolve();
        // The celebration plays at once, even right after the key that sent the card.
        typing.release();
        const end = reactCheer(world);
        return new Promise<void>((resolve) => {
          const wait = () => (world.time >= end || document.hidden ? resolve() : window.setTimeout(wait, 40));
          wait();
        });
      },
    };
    applyLayout();
    window.addEventListener("resize", onResize);
    window.addEventListener("pointermove", onMove);
    document.addEventListener("pointerleave", onLeave);
    window.addEventListener("pointerdown", onPress);
    document.addEventListener("visibilitychange", play);
    if (still) draw();
    else frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      stopWatch();
      observer?.disconnect();
      reactions.current = null;
      window.removeEventListener("resize", onResize);
      window.removeEventListener("pointermove", onMove);
      document.removeEventListener("pointerleave", onLeave);
      window.removeEventListener("pointerdown", onPress);
      document.removeEventListener("visibilitychange", play);
      typing.stop();
    };
  }, [reactions, cardRef]);
  return <canvas className="landing-scene" ref={canvasRef} aria-hidden="true" />;
}
