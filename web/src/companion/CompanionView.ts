import { seededRandom } from "../lib/seededRandom";
import { motionReduced } from "../landing/motionWatch";
import { holdWhileTyping } from "../landing/typingHold";
import { figureColourMap } from "../pixel/figureColours";
import { CompanionBrain, type Environment } from "./brain";
import { BLUSH, contrastRatio, readParticleColours, type ParticleColours } from "./colours";
import { drawRig } from "./drawRig";
import { KEEP_IMAGE } from "./figures";
import { FloorMap } from "./floorMap";
import { classifyClick, DRAG_START_PX, HOLD_MS, keepRecent, releaseSpeed, type Sample } from "./gestures";
import type { SpeechKey } from "./lines";
import { PARTICLE_KINDS, particleVisible, zSize } from "./particles";
import { buildRig, type Rig } from "./rig";

/** The figure's floor line stands this far above the window's bottom. */
const FLOOR_GAP = 4;
/**
 * The height of the strip along the window's bottom that the figure walks in: the workspace keeps the end
 * of its pages out of it, so the last lines can always be scrolled clear of the figure.
 */
const LANE_PROPERTY = "--companion-lane";

const HIDING = "dialog[open], .ui-popover:not(.companion-menu), [role='menu'], .quick-peek, [role='listbox'], [data-headlessui-state~='open']";

const rigs = new Map<string, Rig>();
export function rigOf(id: string): Rig {
  let rig = rigs.get(id);
  if (!rig) {
    rig = buildRig(figureColourMap(id));
    rigs.set(id, rig);
  }
  return rig;
}

export type ViewCallbacks = { speech: (key: SpeechKey) => void; hold: () => void };

/** The companion on the page: its elements, loop, pointer handling and drawing around one brain. */
export class CompanionView {
  private readonly wrapper = document.createElement("div");
  private readonly canvas = document.createElement("canvas");
  private readonly hit = document.createElement("div");
  private readonly bubble = document.createElement("div");
  private readonly context: CanvasRenderingContext2D | null;
  private readonly brain: CompanionBrain;
  private readonly floor = new FloorMap(
    (x, y) => document.elementFromPoint?.(x, y) ?? null,
    (element) => this.wrapper.contains(element),
  );
  private rig: Rig;
  private colours: ParticleColours = readParticleColours();
  private pointer: { x: number; y: number } | null = null;
  private pointerMovedAt = -Infinity;
  private hidden = false;
  private reduced = motionReduced();
  private frame = 0;
  private timer = 0;
  private checkTimer = 0;
  private signature = "";
  private bubbleUntil = 0;
  private lastClick: number | null = null;
  private press: { x: number; y: number; at: number; dragging: boolean; held: boolean; samples: Sample[]; holdTimer: number } | null = null;
  private readonly cleanups: (() => void)[] = [];
  // A frame measures the page (the floor under the figure, the pointer over it) and moves the canvas, so each one
  // lays out and composites the window again: the figure stands still while keys come, and they go first.
  private readonly typing = holdWhileTyping(document, () => this.stop(), () => this.schedule());

  constructor(
    host: HTMLElement,
    private figure: string,
    private scale: 1 | 2,
    private readonly callbacks: ViewCallbacks,
  ) {
    this.wrapper.className = "companion";
    this.wrapper.setAttribute("aria-hidden", "true");
    this.canvas.className = "companion-canvas";
    this.hit.className = "companion-hit";
    this.bubble.className = "companion-bubble";
    this.bubble.hidden = true;
    this.wrapper.append(this.canvas, this.hit, this.bubble);
    host.append(this.wrapper);
    this.context = this.canvas.getContext("2d");
    this.rig = rigOf(figure);
    this.brain = new CompanionBrain(this.size(), seededRandom(Date.now() & 0xffff), this.k());
    this.brain.place(window.innerWidth * 0.22, this.environment(performance.now()));
    this.publishLane();
    this.listen();
    this.checkWorld();
    this.checkTimer = window.setInterval(() => this.checkWorld(), 300);
    this.schedule();
  }

  private k(): number {
    return this.scale === 2 ? 1.45 : 1;
  }

  private pixel(): number {
    return Math.max(1, Math.round(2 * this.scale * (window.devicePixelRatio || 1)));
  }

  /** Sizes in CSS pixels. */
  private size() {
    const unit = this.pixel() / (window.devicePixelRatio || 1);
    const eyesBottom = this.rig.eyeBottom;
    return { halfWidth: (this.rig.cols * unit) / 2, height: this.rig.rows * unit, peekDepth: (this.rig.rows - eyesBottom - 2) * unit, rows: this.rig.rows * unit, unit };
  }

  private environment(now: number): Environment {
    const floor = window.innerHeight - FLOOR_GAP;
    const height = this.size().height;
    return {
      width: window.innerWidth,
      floor,
      pointer: this.pointer,
      pointerMovedAt: this.pointerMovedAt,
      hovering: this.hovering(),
      reduced: this.reduced,
      blocked: (x1, x2) => this.floor.blocked(x1, x2, floor, height, now),
    };
  }

  private hovering(): boolean {
    if (!this.pointer || this.hit.dataset.off !== undefined) return false;
    const box = this.hit.getBoundingClientRect();
    return this.pointer.x >= box.left - 6 && this.pointer.x <= box.right + 6 && this.pointer.y >= box.top - 6 && this.pointer.y <= box.bottom + 6;
  }

  private listen(): void {
    const on = <K extends keyof WindowEventMap>(target: Window | Document, type: K, handler: (event: WindowEventMap[K]) => void) => {
      target.addEventListener(type, handler as EventListener);
      this.cleanups.push(() => target.removeEventListener(type, handler as EventListener));
    };
    on(window, "pointermove", (event) => {
      if (event.pointerType === "touch" || this.press?.dragging) return;
      this.pointer = { x: event.clientX, y: event.clientY };
      this.pointerMovedAt = performance.now();
    });
    on(document, "pointerleave" as keyof WindowEventMap, () => {
      this.pointer = null;
    });
    on(window, "resize", () => {
      this.floor.clear();
      this.resized();
    });
    on(window, "scroll", () => this.floor.clear());
    on(document, "visibilitychange" as keyof WindowEventMap, () => (document.hidden ? this.stop() : this.schedule()));
    const observer = new MutationObserver(() => {
      this.colours = readParticleColours();
      this.signature = "";
    });
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ["data-theme", "class", "data-motion"] });
    this.cleanups.push(() => observer.disconnect());
    this.hit.addEventListener("pointerdown", (event) => this.pointerDown(event));
    this.hit.addEventListener("pointermove", (event) => this.pointerDrag(event));
    this.hit.addEventListener("pointerup", () => this.pointerUp(false));
    this.hit.addEventListener("pointercancel", () => this.pointerUp(true));
  }

  private pointerDown(event: PointerEvent): void {
    if (event.button !== 0) return;
    this.hit.setPointerCapture?.(event.pointerId);
    const at = performance.now();
    const holdTimer = window.setTimeout(() => {
      if (!this.press || this.press.dragging) return;
      this.press.held = true;
      this.brain.react("hello", this.environment(performance.now()));
      this.callbacks.hold();
    }, HOLD_MS);
    this.press = { x: event.clientX, y: event.clientY, at, dragging: false, held: false, samples: [{ x: event.clientX, y: event.clientY, t: at }], holdTimer };
  }

  private pointerDrag(event: PointerEvent): void {
    const press = this.press;
    if (!press) return;
    const now = performance.now();
    if (!press.dragging && !press.held && !this.reduced && Math.hypot(event.clientX - press.x, event.clientY - press.y) >= DRAG_START_PX) {
      press.dragging = true;
      window.clearTimeout(press.holdTimer);
      this.brain.grab(event.clientY, this.environment(now));
      this.bubble.hidden = true;
    }
    if (!press.dragging) return;
    press.samples = keepRecent([...press.samples, { x: event.clientX, y: event.clientY, t: now }], now);
    this.brain.drag(event.clientX, event.clientY, this.environment(now));
    this.schedule();
  }

  private pointerUp(cancelled: boolean): void {
    const press = this.press;
    this.press = null;
    if (!press) return;
    window.clearTimeout(press.holdTimer);
    const now = performance.now();
    const env = this.environment(now);
    if (press.dragging) {
      const speed = cancelled ? { vx: 0, vy: 0 } : releaseSpeed(press.samples, now);
      this.brain.release(speed.vx, speed.vy);
    } else if (!press.held && !cancelled) {
      if (classifyClick(now, this.lastClick) === "trick") {
        this.lastClick = null;
        this.brain.trick(env);
      } else {
        this.lastClick = now;
        this.brain.pet(env);
      }
    }
    this.schedule();
  }

  private checkWorld(): void {
    const small = window.innerWidth < 80 || window.innerHeight < 80;
    const covered = document.documentElement.hasAttribute("data-boot") || document.querySelector(HIDING) !== null;
    this.reduced = motionReduced();
    const hide = small || covered;
    if (hide === this.hidden) return;
    this.hidden = hide;
    this.wrapper.hidden = hide;
    if (hide) {
      this.bubble.hidden = true;
      this.brain.particles = [];
      if (this.press?.dragging) this.brain.release(0, 0);
      this.press = null;
      this.stop();
    } else {
      this.brain.sink = Math.max(this.brain.sink, this.size().peekDepth);
      this.signature = "";
      this.schedule();
    }
  }

  private stop(): void {
    cancelAnimationFrame(this.frame);
    window.clearTimeout(this.timer);
    this.frame = 0;
    this.timer = 0;
  }

  private schedule(): void {
    // Without a 2-D context nothing can be drawn, so nothing runs.
    if (!this.context || this.hidden || document.hidden || this.typing.held() || this.frame || this.timer) return;
    const calm = this.brain.calm() || (this.reduced && this.brain.state !== "held");
    const run = () => {
      cancelAnimationFrame(this.frame);
      window.clearTimeout(this.timer);
      this.frame = 0;
      this.timer = 0;
      this.step(performance.now());
      this.schedule();
    };
    if (calm) this.timer = window.setTimeout(run, 1000 / 12);
    else {
      this.frame = requestAnimationFrame(run);
      this.timer = window.setTimeout(run, 150);
    }
  }

  private step(now: number): void {
    this.floor.frame(6);
    const env = this.environment(now);
    this.brain.update(now, env);
    if (this.brain.speech) {
      this.callbacks.speech(this.brain.speech);
      this.brain.speech = null;
    }
    this.draw(env);
    this.placeBubble(now);
  }

  private draw(env: Environment): void {
    const context = this.context;
    if (!context) return;
    const brain = this.brain;
    const ratio = window.devicePixelRatio || 1;
    const pixel = this.pixel();
    const unit = pixel / ratio;
    const rig = this.rig;
    const signature = [brain.poseVersion, brain.sink, brain.facing, brain.y.toFixed(1), brain.particles.map((p) => `${p.x},${p.y},${p.age}`).join(";")].join("|");
    const width = rig.canvas.width + 60;
    const height = rig.canvas.height + 52;
    if (this.canvas.width !== width * pixel) {
      this.canvas.width = width * pixel;
      this.canvas.height = height * pixel;
      this.canvas.style.width = `${width * unit}px`;
      this.canvas.style.height = `${height * unit}px`;
    }
    const ax = 30 + rig.canvas.anchorX;
    const ay = 26 + rig.canvas.anchorY;
    const left = Math.round((brain.x - ax * unit) * ratio) / ratio;
    const lift = brain.y - brain.sink;
    const top = Math.round((env.floor - lift - ay * unit) * ratio) / ratio;
    this.canvas.style.transform = `translate(${left}px, ${top}px)`;
    if (signature === this.signature) return;
    this.signature = signature;
    context.clearRect(0, 0, this.canvas.width, this.canvas.height);
    const floorLine = (ay + lift / unit) * pixel;
    context.save();
    context.beginPath();
    context.rect(0, 0, this.canvas.width, floorLine);
    context.clip();
    const standing = brain.sink === 0 && brain.y < 24 && brain.state !== "held";
    if (standing) {
      const f = Math.max(0.35, 1 - brain.y / 40);
      const shadow = Math.max(4, Math.round((rig.cols * 0.78 * f) / 2) * 2);
      context.fillStyle = this.colours.shadow;
      context.fillRect((ax - shadow / 2) * pixel, floorLine - pixel, shadow * pixel, pixel);
    }
    this.drawParticles(context, pixel, ax, ay, false);
    const mirrored = brain.facing < 0 && !KEEP_IMAGE.has(this.figure);
    const pose = brain.facing < 0 && KEEP_IMAGE.has(this.figure) ? { ...brain.pose, ex: -brain.pose.ex } : brain.pose;
    if (contrastRatio(rig.mainColour, this.colours.page) < 1.45) {
      for (const [dx, dy] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) {
        context.save();
        context.globalCompositeOperation = "source-over";
        context.globalAlpha = 0.6;
        drawRig(context, rig, pose, pixel, ax + dx / 2, ay + dy / 2, mirrored, this.colours.outline);
        context.restore();
      }
    }
    drawRig(context, rig, pose, pixel, ax, ay, mirrored, BLUSH);
    this.drawParticles(context, pixel, ax, ay, true);
    context.restore();
    const box = { left: left + 30 * unit + 6 * unit, top: top + 26 * unit + 8 * unit, width: rig.cols * unit, height: Math.max(0, Math.min(rig.rows * unit, env.floor - (top + 34 * unit))) };
    const offBlocked = brain.state !== "held" && env.blocked(brain.x - rig.cols * unit * 0.5, brain.x + rig.cols * unit * 0.5) === 2;
    const off = box.height <= 0 || lift <= -rig.rows * unit || offBlocked;
    if (off) this.hit.dataset.off = "";
    else delete this.hit.dataset.off;
    Object.assign(this.hit.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` });
  }

  private drawParticles(context: CanvasRenderingContext2D, pixel: number, ax: number, ay: number, front: boolean): void {
    const brain = this.brain;
    for (const p of brain.particles) {
      const kind = PARTICLE_KINDS[p.kind];
      if (kind.front !== front || !particleVisible(p)) continue;
      const unit = pixel / (window.devicePixelRatio || 1);
      const drift = p.pinned ? 0 : (p.anchorX - brain.x) / unit;
      let x = ax + drift + p.x / unit;
      let y = ay + p.y / unit;
      if (p.kind === "star") {
        x = ax + Math.cos(p.phase) * 8;
        y = ay - this.rig.rows - 2 + Math.sin(p.phase) * 8 * 0.35;
      }
      context.fillStyle = this.colours[kind.colour];
      const size = p.kind === "z" ? zSize(p) : 1;
      context.fillRect(Math.round(x) * pixel, Math.round(y) * pixel, size * pixel, size * pixel);
      if (p.kind === "heart") {
        context.fillRect((Math.round(x) + 1) * pixel, Math.round(y) * pixel, pixel, pixel);
        context.fillStyle = this.colours.shine;
        context.fillRect(Math.round(x) * pixel, Math.round(y) * pixel, Math.max(1, pixel / 2), Math.max(1, pixel / 2));
      }
    }
  }

  private placeBubble(now: number): void {
    if (this.hidden || now >= this.bubbleUntil || !this.bubble.textContent) {
      this.bubble.hidden = true;
      return;
    }
    this.bubble.hidden = false;
    const box = this.hit.getBoundingClientRect();
    const width = this.bubble.offsetWidth;
    const x = Math.min(window.innerWidth - 8 - width, Math.max(8, box.left + box.width / 2 - width / 2));
    const y = Math.max(8, box.top - 8 - this.bubble.offsetHeight);
    this.bubble.style.transform = `translate(${x}px, ${y}px)`;
  }

  /** Tells the brain and the page the figure's new size. */
  private resized(): void {
    this.brain.setSize(this.size(), this.k());
    this.publishLane();
  }

  private publishLane(): void {
    document.documentElement.style.setProperty(LANE_PROPERTY, `${FLOOR_GAP + this.size().height}px`);
  }

  setFigure(id: string): void {
    this.figure = id;
    this.rig = rigOf(id);
    this.resized();
    this.signature = "";
  }

  setScale(scale: 1 | 2): void {
    this.scale = scale;
    this.resized();
    this.signature = "";
  }

  cheer(): void {
    this.brain.cheer(window.innerWidth / 2, this.environment(performance.now()));
    this.schedule();
  }

  react(kind: string): void {
    this.brain.react(kind, this.environment(performance.now()));
    this.schedule();
  }

  say(text: string, ms = 2400): void {
    this.bubble.textContent = text;
    this.bubbleUntil = text ? performance.now() + ms : 0;
    this.placeBubble(performance.now());
  }

  /** The figure's rectangle on the page. */
  rect(): DOMRect {
    return this.hit.getBoundingClientRect();
  }

  /** Whether the brain has nothing going on, for idle lines. */
  idle(): boolean {
    return this.brain.calm();
  }

  destroy(): void {
    this.stop();
    this.typing.stop();
    window.clearInterval(this.checkTimer);
    for (const cleanup of this.cleanups) cleanup();
    this.wrapper.remove();
    document.documentElement.style.removeProperty(LANE_PROPERTY);
  }
}
