export const TRAY_MORE_WIDTH = 76;

/** How many tray items show before the rest go into the More menu. */
export function fitTray(widths: number[], space: number): { shown: number; more: boolean } {
  const total = widths.reduce((sum, width) => sum + width, 0);
  if (total <= space) return { shown: widths.length, more: false };
  let shown = 0;
  let used = TRAY_MORE_WIDTH;
  for (const width of widths) {
    if (shown > 0 && used + width > space) break;
    used += width;
    shown += 1;
  }
  return { shown: Math.max(1, shown), more: shown < widths.length };
}

export function traySpace(dockWidth: number, deep: boolean): number {
  return Math.max(240, dockWidth - 48, deep ? 720 - 48 : 0);
}
