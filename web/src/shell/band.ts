/** The chrome band's scroll marks: scrolled past 4, condensed past 120 after a downward move. */
export type BandScroll = { top: number; scrolled: boolean; condensed: boolean };

export const BAND_START: BandScroll = { top: 0, scrolled: false, condensed: false };

export function nextBandScroll(previous: BandScroll, top: number): BandScroll {
  const moved = top - previous.top;
  let condensed = previous.condensed;
  if (moved > 2 && top > 120) condensed = true;
  else if (moved < -2) condensed = false;
  return { top, scrolled: top > 4, condensed };
}

/** "island" while installs or an update show, else "scroll" when condensed by scrolling, else none. */
export function condensedState(islandBusy: boolean, condensed: boolean): "island" | "scroll" | undefined {
  if (islandBusy) return "island";
  return condensed ? "scroll" : undefined;
}
