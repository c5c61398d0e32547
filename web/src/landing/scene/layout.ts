/** Where things stand in the crew scene, in scene pixels. */
export type SceneLayout = {
  width: number;
  height: number;
  /** The ground line, counted from the top. */
  ground: number;
  rack: number;
  shelf: number;
  desk: number;
  bag: number;
  pad: number;
  plant: number;
};

/** The tallest building of the skyline, in scene pixels above the ground line. */
export const SKYLINE_HEIGHT = 34;

/** The scale from window pixels to scene pixels: every scene pixel is a whole block of device pixels. */
export function sceneScale(windowWidth: number, windowHeight: number, pixelRatio: number): number {
  const s = Math.min(windowWidth / 340, windowHeight / 215);
  return Math.max(2, Math.floor(Math.max(2.5, s) * pixelRatio));
}

/** The canvas size in scene pixels and the places along the floor; `cardLeft` is the card's left edge in scene pixels. */
export function sceneLayout(
  windowWidth: number,
  windowHeight: number,
  pixelRatio: number,
  cardLeft: number | null,
): SceneLayout & { scale: number; groundFromBottom: number; skylineFromBottom: number } {
  const scale = sceneScale(windowWidth, windowHeight, pixelRatio);
  const width = Math.ceil((windowWidth * pixelRatio) / scale);
  const height = Math.ceil((windowHeight * pixelRatio) / scale);
  const groundFromBottom = Math.min(36, Math.max(26, Math.round(0.14 * height)));
  const bag = Math.round(0.45 * width);
  const pad = Math.max(bag + 34, cardLeft === null ? Math.round(0.6 * width) : Math.max(0, cardLeft - 16));
  return {
    scale,
    width,
    height,
    ground: height - groundFromBottom,
    groundFromBottom,
    skylineFromBottom: groundFromBottom + SKYLINE_HEIGHT,
    rack: 4,
    shelf: 22,
    desk: Math.round(0.27 * width),
    bag,
    pad,
    plant: width - 18,
  };
}
