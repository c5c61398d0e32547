import { afterEach, describe, expect, it, vi } from "vitest";
import { installStubCanvas } from "../test/stubCanvas";
import {
  browserPictureTools,
  centreCrop,
  dataUrlBytes,
  MAX_PICTURE_FILE_BYTES,
  PICTURE_TARGETS,
  prepareCommunityPicture,
  type PictureTools,
} from "./preparePicture";

/** A data URL whose payload reads as exactly `bytes` bytes. */
function urlOf(type: string, bytes: number): string {
  const whole = Math.floor(bytes / 3);
  const rest = bytes % 3;
  const payload = "A".repeat(whole * 4) + (rest === 0 ? "" : rest === 1 ? "AA==" : "AAA=");
  return `data:${type};base64,${payload}`;
}

function fileOf(type: string, size = 1000): File {
  return { type, size, name: "photo" } as File;
}

type Encoded = { type: string; quality: number };

/** Tools over a recording canvas: `sizes` answers the byte count per quality; `webp` says whether WebP is made. */
function recordingTools(options: { width?: number; height?: number; webp?: boolean; sizes?: (quality: number) => number; context?: boolean }) {
  const drawn: unknown[][] = [];
  const encoded: Encoded[] = [];
  const closed = vi.fn();
  const tools: PictureTools = {
    decode: async () => ({ source: {} as CanvasImageSource, width: options.width ?? 4000, height: options.height ?? 3000, close: closed }),
    canvas: (width, height) =>
      ({
        width,
        height,
        getContext: () => (options.context === false ? null : { drawImage: (...args: unknown[]) => drawn.push(args) }),
        toDataURL: (type: string, quality: number) => {
          encoded.push({ type, quality });
          const made = type === "image/webp" && !options.webp ? "image/png" : type;
          return urlOf(made, options.sizes?.(quality) ?? 1000);
        },
      }) as unknown as HTMLCanvasElement,
  };
  return { tools, drawn, encoded, closed };
}

afterEach(() => vi.restoreAllMocks());

describe("centreCrop", () => {
  it.each([
    { source: [4000, 1000], kind: "avatar", crop: { left: 1500, top: 0, width: 1000, height: 1000 } },
    { source: [1000, 4000], kind: "avatar", crop: { left: 0, top: 1500, width: 1000, height: 1000 } },
    { source: [3000, 3000], kind: "cover", crop: { left: 0, top: 1000, width: 3000, height: 1000 } },
    { source: [750, 250], kind: "cover", crop: { left: 0, top: 0, width: 750, height: 250 } },
    { source: [100, 100], kind: "avatar", crop: { left: 0, top: 0, width: 100, height: 100 } },
  ] as const)("$kind from $source", ({ source, kind, crop }) => {
    expect(centreCrop(source[0], source[1], PICTURE_TARGETS[kind])).toEqual(crop);
  });
});

describe("dataUrlBytes", () => {
  it.each([
    ["data:image/webp;base64,AAAA", 3],
    ["data:image/webp;base64,AAA=", 2],
    ["data:image/webp;base64,AA==", 1],
    ["data:image/webp;base64,", 0],
    [urlOf("image/jpeg", 204_800), 204_800],
    [urlOf("image/jpeg", 204_801), 204_801],
  ])("%s", (url, bytes) => expect(dataUrlBytes(url)).toBe(bytes));
});

describe("prepareCommunityPicture", () => {
  it("draws the centre square of a wide photo at 512 × 512", async () => {
    const { tools, drawn, closed } = recordingTools({ width: 4000, height: 1000, webp: true });
    const prepared = await prepareCommunityPicture(fileOf("image/jpeg"), "avatar", tools);
    expect(prepared).toEqual({ ok: true, dataUrl: urlOf("image/webp", 1000), bytes: 1000 });
    expect(drawn).toHaveLength(1);
    expect(drawn[0].slice(1)).toEqual([1500, 0, 1000, 1000, 0, 0, 512, 512]);
    expect(closed).toHaveBeenCalledOnce();
  });

  it.each([
    {
      name: "WebP, first fit at 0.65",
      webp: true,
      sizes: (q: number) => (q > 0.7 ? 250_000 : q > 0.6 ? 204_800 : 1),
      result: { type: "image/webp", bytes: 204_800 },
      asked: ["image/webp 0.85", "image/webp 0.75", "image/webp 0.65"],
    },
    {
      name: "JPEG when WebP is not made, first try fits",
      webp: false,
      sizes: () => 5_000,
      result: { type: "image/jpeg", bytes: 5_000 },
      asked: ["image/webp 0.85", "image/jpeg 0.85"],
    },
    {
      name: "fits only at 0.25",
      webp: true,
      sizes: (q: number) => (q < 0.3 ? 204_799 : 204_801),
      result: { type: "image/webp", bytes: 204_799 },
      asked: [0.85, 0.75, 0.65, 0.55, 0.45, 0.35, 0.25].map((q) => `image/webp ${q}`),
    },
    {
      name: "too large after 0.25",
      webp: false,
      sizes: () => 204_801,
      result: "too-large",
      asked: ["image/webp 0.85", ...[0.85, 0.75, 0.65, 0.55, 0.45, 0.35, 0.25].map((q) => `image/jpeg ${q}`)],
    },
  ])("quality ladder: $name", async ({ webp, sizes, result, asked }) => {
    const { tools, encoded } = recordingTools({ webp, sizes });
    const prepared = await prepareCommunityPicture(fileOf("image/png"), "avatar", tools);
    if (typeof result === "string") expect(prepared).toEqual({ ok: false, problem: result });
    else expect(prepared).toEqual({ ok: true, dataUrl: urlOf(result.type, result.bytes), bytes: result.bytes });
    expect(encoded.map((entry) => `${entry.type} ${entry.quality}`)).toEqual(asked);
  });

  it("measures the cover against its own cap", async () => {
    const { tools } = recordingTools({ webp: true, sizes: () => 512_000 });
    expect(await prepareCommunityPicture(fileOf("image/webp"), "cover", tools)).toMatchObject({ ok: true, bytes: 512_000 });
    expect(await prepareCommunityPicture(fileOf("image/webp"), "avatar", tools)).toEqual({ ok: false, problem: "too-large" });
  });

  it.each([
    { name: "a GIF", file: fileOf("image/gif"), problem: "type" },
    { name: "no type", file: fileOf(""), problem: "type" },
    { name: "one byte over 20 MB", file: fileOf("image/png", MAX_PICTURE_FILE_BYTES + 1), problem: "size" },
  ])("refuses $name before decoding", async ({ file, problem }) => {
    const decode = vi.fn();
    const prepared = await prepareCommunityPicture(file, "avatar", { decode, canvas: vi.fn() });
    expect(prepared).toEqual({ ok: false, problem });
    expect(decode).not.toHaveBeenCalled();
  });

  it("takes a file of exactly 20 MB", async () => {
    const { tools } = recordingTools({ webp: true });
    expect(await prepareCommunityPicture(fileOf("image/png", MAX_PICTURE_FILE_BYTES), "avatar", tools)).toMatchObject({ ok: true });
  });

  it.each([
    { name: "a decode failure", options: {}, failing: true },
    { name: "no drawing context", options: { context: false }, failing: false },
    { name: "an empty bitmap", options: { width: 0 }, failing: false },
  ])("answers unreadable for $name", async ({ options, failing }) => {
    const { tools, encoded } = recordingTools(options);
    if (failing) tools.decode = () => Promise.reject(new Error("bad"));
    expect(await prepareCommunityPicture(fileOf("image/jpeg"), "cover", tools)).toEqual({ ok: false, problem: "unreadable" });
    expect(encoded).toEqual([]);
  });

  it("draws on a page canvas of the target size by default", async () => {
    const contexts = installStubCanvas();
    const sizes: [number, number][] = [];
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockImplementation(function (this: HTMLCanvasElement, type?: string) {
      sizes.push([this.width, this.height]);
      return urlOf(type === "image/webp" ? "image/webp" : "image/jpeg", 40_000);
    });
    const decode = async () => ({ source: {} as CanvasImageSource, width: 3000, height: 3000 });
    const prepared = await prepareCommunityPicture(fileOf("image/jpeg"), "cover", { decode, canvas: browserPictureTools.canvas });
    expect(prepared).toMatchObject({ ok: true, bytes: 40_000 });
    expect(sizes).toEqual([[1500, 500]]);
    expect(contexts[0].calls.get("drawImage")).toBe(1);
  });
});
