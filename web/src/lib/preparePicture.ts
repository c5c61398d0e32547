/**
 * Turns a picture file the user chose into a data URL the site takes: the centre of the picture, cut
 * to the target's shape and scaled to its size, encoded as WebP when the web view can, else JPEG, at
 * the best quality that still fits the byte cap.
 */

export type PictureKind = "avatar" | "cover";

export type PictureTarget = { width: number; height: number; maxBytes: number };

export const PICTURE_TARGETS: Record<PictureKind, PictureTarget> = {
  avatar: { width: 512, height: 512, maxBytes: 204_800 },
  cover: { width: 1500, height: 500, maxBytes: 512_000 },
};

export const PICTURE_TYPES: readonly string[] = ["image/webp", "image/jpeg", "image/png"];

/** What a file chooser for pictures accepts. */
export const PICTURE_ACCEPT = PICTURE_TYPES.join(",");

export const MAX_PICTURE_FILE_BYTES = 20_971_520;

/** Encoder qualities, best first. */
export const PICTURE_QUALITIES: readonly number[] = [0.85, 0.75, 0.65, 0.55, 0.45, 0.35, 0.25];

export type PictureProblem = "type" | "size" | "unreadable" | "too-large";

export type PreparedPicture = { ok: true; dataUrl: string; bytes: number } | { ok: false; problem: PictureProblem };

/** A decoded picture: something a canvas can draw, with its size. */
export type DecodedPicture = { source: CanvasImageSource; width: number; height: number; close?: () => void };

export type PictureTools = {
  decode: (file: Blob) => Promise<DecodedPicture>;
  canvas: (width: number, height: number) => HTMLCanvasElement;
};

async function decodeWithBitmap(file: Blob): Promise<DecodedPicture> {
  const bitmap = await createImageBitmap(file);
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}

function makeCanvas(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

export const browserPictureTools: PictureTools = { decode: decodeWithBitmap, canvas: makeCanvas };

export type Crop = { left: number; top: number; width: number; height: number };

/** The centre part of a source picture with the target's shape. */
export function centreCrop(sourceWidth: number, sourceHeight: number, target: { width: number; height: number }): Crop {
  const scale = Math.max(target.width / sourceWidth, target.height / sourceHeight);
  const width = target.width / scale;
  const height = target.height / scale;
  return { left: (sourceWidth - width) / 2, top: (sourceHeight - height) / 2, width, height };
}

/** The byte count of a base64 data URL's payload, read from its text. */
export function dataUrlBytes(dataUrl: string): number {
  const payload = dataUrl.slice(dataUrl.indexOf(",") + 1);
  const padding = payload.endsWith("==") ? 2 : payload.endsWith("=") ? 1 : 0;
  return Math.floor((payload.length * 3) / 4) - padding;
}

function encode(canvas: HTMLCanvasElement, type: string, quality: number): string | null {
  try {
    const url = canvas.toDataURL(type, quality);
    return typeof url === "string" ? url : null;
  } catch {
    return null;
  }
}

export async function preparePicture(file: File, target: PictureTarget, tools: PictureTools = browserPictureTools): Promise<PreparedPicture> {
  if (!PICTURE_TYPES.includes(file.type)) return { ok: false, problem: "type" };
  if (file.size > MAX_PICTURE_FILE_BYTES) return { ok: false, problem: "size" };
  let decoded: DecodedPicture;
  try {
    decoded = await tools.decode(file);
  } catch {
    return { ok: false, problem: "unreadable" };
  }
  let canvas: HTMLCanvasElement;
  try {
    if (!(decoded.width > 0 && decoded.height > 0)) return { ok: false, problem: "unreadable" };
    canvas = tools.canvas(target.width, target.height);
    const context = canvas.getContext("2d");
    if (!context) return { ok: false, problem: "unreadable" };
    const crop = centreCrop(decoded.width, decoded.height, target);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(decoded.source, crop.left, crop.top, crop.width, crop.height, 0, 0, target.width, target.height);
  } catch {
    return { ok: false, problem: "unreadable" };
  } finally {
    decoded.close?.();
  }
  const first = encode(canvas, "image/webp", PICTURE_QUALITIES[0]);
  const type = first?.startsWith("data:image/webp") ? "image/webp" : "image/jpeg";
  for (const quality of PICTURE_QUALITIES) {
    const dataUrl = type === "image/webp" && quality === PICTURE_QUALITIES[0] ? first : encode(canvas, type, quality);
    if (!dataUrl) return { ok: false, problem: "unreadable" };
    const bytes = dataUrlBytes(dataUrl);
    if (bytes <= target.maxBytes) return { ok: true, dataUrl, bytes };
  }
  return { ok: false, problem: "too-large" };
}

/** A community's avatar or cover, ready for upload. */
export function prepareCommunityPicture(file: File, kind: PictureKind, tools: PictureTools = browserPictureTools): Promise<PreparedPicture> {
  return preparePicture(file, PICTURE_TARGETS[kind], tools);
}
