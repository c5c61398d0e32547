import { useEffect, useState } from "react";
import { BAND_START, nextBandScroll, type BandScroll } from "./band";

/** The chrome band's scroll marks, following the main area's scroll; a change of view or area starts them afresh. */
export function useScrollBand(view: string, detailOpen: boolean) {
  const [band, setBand] = useState<BandScroll>(BAND_START);
  useEffect(() => setBand(BAND_START), [view, detailOpen]);
  const follow = (top: number) =>
    setBand((current) => {
      const next = nextBandScroll(current, top);
      return next.scrolled === current.scrolled && next.condensed === current.condensed ? { ...current, top } : next;
    });
  return { band, follow };
}
