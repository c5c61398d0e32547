import type { Pose } from "./brain";
import type { Rig, RigPixel } from "./rig";

/** Draws a posed rig into a canvas context, one rig pixel as a `pixel`-sized block, the anchor at (ax, ay). */
export function drawRig(context: CanvasRenderingContext2D, rig: Rig, pose: Pose, pixel: number, ax: number, ay: number, mirrored: boolean, blushColour: string): void {
  const removed = new Set(pose.sq > 0 ? rig.squashRows.slice(0, pose.sq) : []);
  const narrowed = new Set(pose.sw < 0 ? rig.widthCols.slice(0, -pose.sw) : []);
  const rowShift = (y: number) => {
    let shift = 0;
    for (const row of removed) if (row < y) shift += 1;
    if (pose.sq < 0) shift -= Math.min(-pose.sq, y < rig.eyeTop ? -pose.sq : 0);
    return shift;
  };
  const colShift = (x: number) => {
    let shift = 0;
    for (const col of narrowed) if (col < x) shift -= 0.5;
    for (const col of narrowed) if (col > x) shift += 0.5;
    return Math.round(shift);
  };
  const left = ax - rig.cols / 2;
  const top = ay - rig.rows;
  const plot = (p: RigPixel, dx: number, dy: number, colour = p.colour) => {
    if (removed.has(p.y) || narrowed.has(p.x)) return;
    const lean = pose.lean && p.y < rig.legTop ? pose.lean : 0;
    let x = p.x + dx + colShift(p.x) + pose.bx + lean;
    if (mirrored) x = rig.cols - 1 - x;
    const y = p.y + dy + rowShift(p.y) + (p.y < rig.legTop ? pose.by : 0);
    context.fillStyle = colour;
    context.fillRect(Math.round((left + x) * pixel), Math.round((top + y) * pixel), pixel, pixel);
  };
  for (const p of rig.body) plot(p, 0, 0);
  rig.legs.forEach((leg, i) => {
    if (pose.legs[i].hide) return;
    for (const p of leg) plot(p, pose.legs[i].dx, pose.legs[i].dy);
  });
  rig.arms.forEach((arm, i) => {
    for (const p of arm) plot(p, pose.arms[i].dx, pose.arms[i].dy);
  });
  for (const eye of rig.eyes) {
    for (const p of eye.pixels) plot(p, 0, 0, eye.under);
    const open = pose.eyes === "open" || pose.eyes === "wide" || pose.eyes === "dizzy";
    if (open) {
      for (const p of eye.pixels) plot(p, pose.ex, pose.ey);
      if (pose.eyes === "wide") for (const p of eye.pixels) plot(p, pose.ex, pose.ey - 1);
    } else {
      const row = pose.eyes === "happy" ? eye.box.top : pose.eyes === "sad" ? eye.box.top + 1 : eye.box.bottom;
      for (let x = eye.box.left; x <= eye.box.right; x += 1) plot({ x, y: row, colour: eye.pixels[0].colour }, 0, 0);
    }
  }
  if (rig.mouth && pose.mouth) {
    const m = rig.mouth;
    const colour = rig.eyes[0]?.pixels[0]?.colour ?? "#000";
    const width = pose.mouth === "o" ? 2 : 4;
    const start = pose.mouth === "o" ? m.x + 1 : m.x;
    for (let i = 0; i < width; i += 1) plot({ x: start + i, y: m.y + (pose.mouth === "smile" && (i === 0 || i === 3) ? 0 : 1), colour }, 0, 0);
  }
  if (rig.blush && pose.blush) for (const [x, y] of rig.blush) plot({ x, y, colour: blushColour }, 0, 0);
}
