export type Rgba = [number, number, number, number];

const cache = new Map<string, Rgba>();
let probe: CanvasRenderingContext2D | null | undefined;

function probeContext(): CanvasRenderingContext2D | null {
  if (probe === undefined) {
    const canvas = document.createElement("canvas");
    canvas.width = 1;
    canvas.height = 1;
    probe = canvas.getContext("2d", { willReadFrequently: true });
  }
  return probe;
}

/** Style variables and colour mixes are computed by the page's style engine before they are painted. */
function computed(colour: string, scope: Element | undefined): string {
  if (!colour.includes("var(") && !colour.includes("color-mix(")) return colour;
  const host = scope ?? document.body;
  const element = document.createElement("span");
  element.style.display = "none";
  element.style.color = colour;
  host.appendChild(element);
  const value = getComputedStyle(element).color;
  element.remove();
  return value || colour;
}

/**
 * A colour as red, green, blue and alpha bytes, read back from a one-pixel canvas. Cached by text, except
 * colours with style variables: those follow the theme.
 */
export function resolveColour(colour: string, scope?: Element): Rgba {
  const themed = colour.includes("var(");
  const known = themed ? undefined : cache.get(colour);
  if (known) return known;
  const context = probeContext();
  let bytes: Rgba = [0, 0, 0, 0];
  if (context) {
    context.clearRect(0, 0, 1, 1);
    context.fillStyle = computed(colour, scope);
    context.fillRect(0, 0, 1, 1);
    const data = context.getImageData(0, 0, 1, 1).data;
    bytes = [data[0], data[1], data[2], data[3]];
  }
  if (!themed) cache.set(colour, bytes);
  return bytes;
}

/** Forgets every cached colour and the probe (tests swap the canvas). */
export function resetColourCache(): void {
  cache.clear();
  probe = undefined;
}
