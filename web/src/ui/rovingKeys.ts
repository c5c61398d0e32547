/** Arrow keys, Home and End among a row of buttons, wrapping and skipping disabled ones. Answers the index to focus. */
export function rovingIndex(key: string, current: number, enabled: boolean[]): number | null {
  const count = enabled.length;
  const step = (from: number, delta: number) => {
    for (let i = 1; i <= count; i += 1) {
      const index = (((from + delta * i) % count) + count) % count;
      if (enabled[index]) return index;
    }
    return null;
  };
  switch (key) {
    case "ArrowRight":
      return step(current, 1);
    case "ArrowLeft":
      return step(current, -1);
    case "Home":
      return step(-1, 1);
    case "End":
      return step(count, -1);
    default:
      return null;
  }
}

/** Arrow keys, Home and End in a grid of `columns`, without wrapping. Answers the index to focus. */
export function gridIndex(key: string, current: number, count: number, columns: number): number | null {
  const move = (to: number) => (to >= 0 && to < count ? to : current);
  switch (key) {
    case "ArrowRight":
      return move(current + 1);
    case "ArrowLeft":
      return move(current - 1);
    case "ArrowDown":
      return move(current + columns);
    case "ArrowUp":
      return move(current - columns);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/** Arrow keys in a radio group: Down and Right forward, Up and Left back, wrapping and skipping disabled options. */
export function radioIndex(key: string, current: number, enabled: boolean[]): number | null {
  if (key === "ArrowDown" || key === "ArrowRight") return rovingIndex("ArrowRight", current, enabled);
  if (key === "ArrowUp" || key === "ArrowLeft") return rovingIndex("ArrowLeft", current, enabled);
  return null;
}
