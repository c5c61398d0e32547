import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { stubBytes, stubCanvas } from "../test/canvasStub";
import { posePixels, STILL, type Pose } from "./pose";
import { resetColourCache } from "./resolveColour";
import { resetSpriteCells, spriteCells } from "./spriteCells";

let canvas: ReturnType<typeof stubCanvas>;
beforeAll(() => {
  resetColourCache();
  resetSpriteCells();
  canvas = stubCanvas();
});
afterAll(() => canvas.restore());

const EYE = stubBytes("#241d1a");
const BODY = stubBytes("#df906f");
const DARK = stubBytes("#a65c43");

function pixel(pose: Partial<Pose>, x: number, y: number): number[] {
  const image = posePixels("claude", { ...STILL, ...pose });
  const at = (y * image.width + x) * 4;
  return Array.from(image.data.slice(at, at + 4));
}

describe("claude's cells", () => {
  it("become two rows each; the figure is as wide as its last cell", () => {
    const cells = spriteCells("claude");
    expect([cells.width, cells.height]).toEqual([17, 10]);
    expect(cells.at(5, 2)?.part).toBe("eye");
    expect(cells.at(5, 3)?.part).toBe("eye");
    expect(cells.body).toEqual(BODY);
    expect(cells.dark).toEqual(DARK);
  });
});

// The canvas is two wider and four taller than the figure; a cell (x, y) lands at (x + 1, y + 4).
// claude's left eye is the cell column 5, rows 2 and 3; its feet stand on rows 8 and 9.
describe("posed claude", () => {
  it.each([
    ["still: the eye where the cell is", {}, 6, 6, EYE],
    ["still: the lower half of the tall eye", {}, 6, 7, EYE],
    ["step 1 lifts the body by one pixel", { step: 1 }, 6, 5, EYE],
    ["step 3 lifts it too", { step: 3 }, 6, 5, EYE],
    ["a lifted body stretches the legs one row up", { step: 1 }, 5, 12, DARK],
    ["step 2 moves the near foot back", { step: 2 }, 4, 13, DARK],
    ["step 2 moves the far foot forward", { step: 2 }, 8, 13, DARK],
    ["step 0 leaves the near foot's cell empty", { step: 0 }, 5, 13, [0, 0, 0, 0]],
    ["lookX 2 fits on the face", { lookX: 2 }, 8, 6, EYE],
    ["lookX 3 would leave the face: the vertical look stays", { lookX: 3, lookY: 1 }, 6, 8, EYE],
    ["lookX 3 alone: no look at all", { lookX: 3 }, 6, 6, EYE],
    ["an upward look off the face falls back to the side", { lookX: 2, lookY: -3 }, 8, 6, EYE],
    ["a raised hand on the right", { arms: "waveA" }, 17, 5, BODY],
    ["flip mirrors the canvas: the raised hand on the left", { flip: true, arms: "waveA" }, 1, 5, BODY],
    ["flipped eyes", { flip: true }, 12, 6, EYE],
    ["flip turns lookX the other way in the figure, so it still looks right on screen", { flip: true, lookX: 1 }, 13, 6, EYE],
    ["unflipped lookX 1", { lookX: 1 }, 7, 6, EYE],
    ["shut eyes keep only their lowest row, in the dark colour", { eyes: "shut" }, 6, 7, DARK],
    ["shut eyes fill the upper row with body", { eyes: "shut" }, 6, 6, BODY],
    ["no eyes leave the face blank", { eyes: "none" }, 6, 7, BODY],
    ["cheerA raises the arm three pixels", { arms: "cheerA" }, 2, 5, BODY],
    ["crouch lowers the body", { crouch: true }, 6, 7, EYE],
  ] as [string, Partial<Pose>, number, number, number[]][])("%s", (_name, pose, x, y, colour) => {
    expect(pixel(pose, x, y)).toEqual(colour);
  });

  it("keeps the looked-from pixel in body colour", () => {
    expect(pixel({ lookX: 2 }, 6, 6)).toEqual(BODY);
  });
});
