/** The most a pause is lengthened for a late key: a stamp from another clock must not hold work back for long. */
export const MOST_LATENESS_MS = 2000;
/**
 * A key can be seconds late on a busy machine, never a minute: a longer delay is a jump of the stamps' clock (the
 * platform's 32-bit count of milliseconds wraps after 49 days), and the keys after it are measured from that key.
 */
export const CLOCK_JUMP_MS = 60_000;

/** The shortest time from a key's stamp to its arrival seen so far: a key that reached the page at once. */
let fastest = Infinity;
let last = 0;

if (typeof document !== "undefined") {
  document.addEventListener(
    "keydown",
    (event) => {
      const took = performance.now() - event.timeStamp;
      if (took < fastest || took - fastest > CLOCK_JUMP_MS) fastest = took;
      last = Math.min(took - fastest, MOST_LATENESS_MS);
    },
    true,
  );
}

/**
 * How late the last key reached the page, in milliseconds: how much longer it took from its stamp than the quickest
 * key did. WebKitGTK stamps a key with the time it was typed (the platform event's), on a clock a constant offset
 * from the page's, so the difference tells how far behind the keys the page is. On a busy machine the keys reach
 * the page in bursts: a gap between two of them is no pause in the typing while they are this late, and work that
 * waits for a pause (a search's query) waits this much longer.
 */
export function lastKeyLateness(): number {
  return last;
}
