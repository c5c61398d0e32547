/** The mark and lettering drawn small and read back as cells: each opaque enough cell becomes a drop. */
export type MarkCell = { x: number; y: number; colour: string };

const MARK = "#FE8C04";

export function markCellSize(markWidth: number): number {
  return Math.max(3, Math.round(markWidth / 66));
}

/** Rasterises the wordmark (mark and lettering) at `width` device pixels; cells with alpha ≥ 110 become drops. */
export function rasterMark(width: number, ink: string, font: string): { cells: MarkCell[]; cell: number; height: number } | null {
  const height = Math.round((width * 172) / 328);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, width);
  canvas.height = Math.max(1, height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return null;
  const k = width / 328;
  const cells: MarkCell[] = [];
  const cell = markCellSize(width);
  const sample = (colour: string, paint: () => void) => {
    context.clearRect(0, 0, width, height);
    paint();
    const pixels = context.getImageData(0, 0, width, height).data;
    for (let y = 0; y + cell <= height; y += cell)
      for (let x = 0; x + cell <= width; x += cell) {
        const cx = x + Math.floor(cell / 2);
        const cy = y + Math.floor(cell / 2);
        if (pixels[(cy * width + cx) * 4 + 3] >= 110) cells.push({ x, y, colour });
      }
  };
  sample(MARK, () => {
    context.fillStyle = MARK;
    context.beginPath();
    context.roundRect?.(8 * k, 38 * k, 96 * k, 96 * k, 24 * k);
    context.fill();
  });
  sample(ink, () => {
    context.fillStyle = ink;
    context.font = `600 ${40 * k}px ${font}`;
    context.fillText("QUV skills", 124 * k, 102 * k);
  });
  return { cells, cell, height };
}
