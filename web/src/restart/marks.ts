/**
 * When the process of the window's page ends (a crash, or the system ending it for its memory), the window starts
 * the page again with "restarted" in its address. A close that waits for installs is in the address too, so that
 * the new page shows the wait at once.
 */
const MARK = "restarted";
const CLOSING = "closing";

export type RestartMarks = {
  restarted: boolean;
  /** The installs a close of the window waits for, when the page stopped while it waited. */
  closingInstalls: number;
};

const NOT_RESTARTED: RestartMarks = { restarted: false, closingInstalls: 0 };

/** Whether the window started this page again; the marks leave the address, so that a later reload is a plain one. */
export function takeRestartMarks(win: Window = window): RestartMarks {
  const address = new URL(win.location.href);
  if (!address.searchParams.has(MARK)) return NOT_RESTARTED;
  const closing = Number(address.searchParams.get(CLOSING));
  address.searchParams.delete(MARK);
  address.searchParams.delete(CLOSING);
  try {
    win.history.replaceState(win.history.state, "", address.pathname + address.search + address.hash);
  } catch {
    // The page is still told; a reload would say so once more.
  }
  return { restarted: true, closingInstalls: Number.isSafeInteger(closing) && closing > 0 ? closing : 0 };
}

/** Read once, as the page's script starts. */
export const pageRestart: RestartMarks = typeof window !== "undefined" ? takeRestartMarks() : NOT_RESTARTED;
