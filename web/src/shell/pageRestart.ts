import { useEffect, useRef } from "react";
import type { CatalogItem } from "../bridge/types";
import { bilingual } from "../i18n/language";
import { VIEWS, type ViewId } from "../navigation/views";

/**
 * When the process of the window's page ends (a crash, or the system ending it for its memory), the window starts
 * the page again with "restarted" in its address. Such a page says so once, and takes the person back to the screen
 * they were on: the view, its sub-tab and the open item page, which the workspace keeps in the session's storage
 * (the window's, which outlives the page's process); the install queue keeps itself there too (queue/keptQueue.ts).
 * A close that waits for installs is in the address too, so that the new page shows the wait at once.
 * Everything else it reads afresh from the application, as any start does.
 */
const MARK = "restarted";
const CLOSING = "closing";
const PLACE_KEY = "quv.desktop.place";

export type SavedPlace = { view: ViewId; subTab?: string; detail?: string };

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

export function restartNotice(): string {
  return bilingual("The page stopped and was started again.", "Sayfa durdu ve yeniden başlatıldı.");
}

/** The place kept by the page before, when it names a view and sub-tab that exist. */
export function readPlace(storage: Pick<Storage, "getItem"> = window.sessionStorage): SavedPlace | null {
  let value: unknown;
  try {
    value = JSON.parse(storage.getItem(PLACE_KEY) ?? "null");
  } catch {
    return null;
  }
  if (!value || typeof value !== "object") return null;
  const { view, subTab, detail } = value as Record<string, unknown>;
  if (typeof view !== "string" || !Object.hasOwn(VIEWS, view)) return null;
  const known = VIEWS[view as ViewId].subTabs.some((tab) => tab.id === subTab);
  return {
    view: view as ViewId,
    ...(known ? { subTab: subTab as string } : {}),
    ...(typeof detail === "string" && detail ? { detail } : {}),
  };
}

export function savePlace(place: SavedPlace, storage: Pick<Storage, "setItem"> = window.sessionStorage): void {
  try {
    storage.setItem(PLACE_KEY, JSON.stringify(place));
  } catch {
    // A page started again then opens where any start does.
  }
}

type Inputs = {
  restarted: boolean;
  /** The workspace shows, and its first load has settled: the place can be kept, and gone back to. */
  ready: boolean;
  view: ViewId;
  subTab: string | undefined;
  detail: CatalogItem | null;
  navigate: (view: string) => void;
  selectSubTab: (view: ViewId, subTab: string) => void;
  openDetail: (item: CatalogItem) => void;
  item: (id: string) => Promise<CatalogItem | undefined>;
  showToast: (text: string) => void;
  storage?: Pick<Storage, "getItem" | "setItem">;
};

/** Keeps the workspace's place while it shows; on a page the window started again, says so and goes back there. */
export function usePageRestart({ restarted, ready, view, subTab, detail, navigate, selectSubTab, openDetail, item, showToast, storage }: Inputs) {
  const store = storage ?? window.sessionStorage;
  // What the page before kept, until the way back is done; the new page's own first place must not replace it.
  const goingBack = useRef<SavedPlace | null>(restarted ? readPlace(store) : null);
  const askedView = useRef(false);
  const told = useRef(false);

  useEffect(() => {
    if (!restarted || told.current) return;
    told.current = true;
    showToast(restartNotice());
  }, [restarted, showToast]);

  // First the view; once it shows, its sub-tab and the item page.
  useEffect(() => {
    const back = goingBack.current;
    if (!ready || !back) return;
    if (view !== back.view) {
      if (!askedView.current) navigate(back.view);
      askedView.current = true;
      return;
    }
    goingBack.current = null;
    if (back.subTab && back.subTab !== subTab) selectSubTab(back.view, back.subTab);
    if (back.detail)
      void item(back.detail).then(
        (found) => found && openDetail(found),
        () => undefined,
      );
  }, [ready, view, subTab, navigate, selectSubTab, openDetail, item]);

  useEffect(() => {
    if (!ready || goingBack.current) return;
    savePlace({ view, ...(subTab ? { subTab } : {}), ...(detail ? { detail: detail.id } : {}) }, store);
  }, [ready, view, subTab, detail, store]);
}
