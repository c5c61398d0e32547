import { useEffect, useRef, useState } from "react";
import type { CatalogItem, CatalogQuery } from "../bridge/types";
import { bilingual, LanguageStore, localeOf } from "../i18n/language";
import { VIEWS, DEFAULT_QUERY, SECTION_IDS, type ViewId } from "../navigation/views";
import { sameQuery, SEARCH_DEBOUNCE_MS } from "../navigation/useCatalogQuery";
import type { SearchText } from "../navigation/searchText";
import { isItem } from "../queue/keptQueue";
import { kept } from "../restart/kept";

/**
 * A page the window started again after its process ended says so once, and takes the person back to where they
 * were: the view, its sub-tab (on a page of sections, the section in view), the open item page and item sheet, and
 * Browse's search and filters, which the workspace keeps as they change (restart/kept.ts). What screens had open
 * or typed inside them they keep themselves; the install queue too (queue/keptQueue.ts). Everything else it reads
 * afresh from the application, as any start does.
 */
const PLACE = "place";

export type KeptPlace = {
  view: ViewId;
  subTab?: string;
  detail?: { id: string; name: string };
  sheet?: CatalogItem;
  browse?: CatalogQuery;
};

/** The line a page started again shows, naming what it closed (what it could not bring back). */
export function restartNotice(closed: readonly string[] = []): string {
  const said = bilingual("The page stopped and was started again.", "Sayfa durdu ve yeniden başlatıldı.");
  if (closed.length === 0) return said;
  const names = new Intl.ListFormat(localeOf(LanguageStore.language()), { type: "conjunction" }).format(closed.map((name) => `“${name}”`));
  return `${said} ${bilingual(closed.length === 1 ? `${names} was closed.` : `${names} were closed.`, `${names} kapatıldı.`)}`;
}

function readQuery(value: unknown): CatalogQuery | undefined {
  if (!value || typeof value !== "object") return undefined;
  const given = value as Record<string, unknown>;
  const keys = Object.keys(DEFAULT_QUERY) as (keyof CatalogQuery)[];
  return keys.every((key) => typeof given[key] === typeof DEFAULT_QUERY[key]) ? (Object.fromEntries(keys.map((key) => [key, given[key]])) as CatalogQuery) : undefined;
}

/** The place the page before kept, when it names a view that exists; what cannot be read of it is left out. */
export function readPlace(value: unknown): KeptPlace | null {
  if (!value || typeof value !== "object") return null;
  const { view, subTab, detail, sheet, browse } = value as Record<string, unknown>;
  if (typeof view !== "string" || !Object.hasOwn(VIEWS, view)) return null;
  const known = VIEWS[view as ViewId].subTabs.some((tab) => tab.id === subTab);
  const page = detail as { id?: unknown; name?: unknown } | null | undefined;
  const query = readQuery(browse);
  return {
    view: view as ViewId,
    ...(known ? { subTab: subTab as string } : {}),
    ...(typeof page?.id === "string" && page.id && typeof page.name === "string" ? { detail: { id: page.id, name: page.name } } : {}),
    ...(isItem(sheet) ? { sheet } : {}),
    ...(query ? { browse: query } : {}),
  };
}

type Inputs = {
  restarted: boolean;
  /** The workspace shows, and its first load has settled: the place can be kept, and gone back to. */
  ready: boolean;
  view: ViewId;
  subTab: string | undefined;
  detail: CatalogItem | null;
  sheet: CatalogItem | null;
  browse: CatalogQuery;
  /** Browse's search field, whose text reaches `browse` only with its answer. */
  searchText: SearchText;
  navigate: (view: string) => void;
  /** `hold` keeps a section of a page of sections in view while the page above it is still laid out. */
  selectSubTab: (view: ViewId, subTab: string, hold?: boolean) => void;
  openDetail: (item: CatalogItem) => void;
  openItem: (item: CatalogItem) => void;
  searchBrowse: (query: CatalogQuery) => void;
  item: (id: string) => Promise<CatalogItem | undefined>;
  showToast: (text: string) => void;
};

/** Keeps the workspace's place while it shows; on a page the window started again, says so and goes back there. */
export function usePageRestart(inputs: Inputs) {
  const { restarted, ready, view, subTab, detail, sheet, browse, searchText } = inputs;
  const latest = useRef(inputs);
  latest.current = inputs;
  // What the page before kept, until the way back is done. It is this page's to keep meanwhile (should it stop
  // too), and the new page's own first place must not replace it.
  const [first] = useState(() => {
    const back = restarted ? readPlace(kept().take(PLACE)) : null;
    if (back) kept().keep(PLACE, back);
    return back;
  });
  const goingBack = useRef<KeptPlace | null>(first);
  const stage = useRef<"view" | "place" | "detail">("view");
  const askedView = useRef(false);
  const closed = useRef<string[]>([]);

  const told = useRef(false);
  useEffect(() => {
    if (!restarted || told.current) return;
    told.current = true;
    closed.current = kept().closed();
    latest.current.showToast(restartNotice(closed.current));
  }, [restarted]);

  // Before the way back below, so that the render that ends it keeps nothing: the place it went back to is kept
  // from the next render on, once what it asked for shows.
  const keepPlace = useRef(() => {
    const now = latest.current;
    if (!now.ready || goingBack.current) return;
    // The field's text, which reaches the query only with its answer: a search typed on a busy machine comes back
    // whole even when the page stopped before its answer.
    const typed = { ...now.browse, search: now.searchText.text() };
    const place: KeptPlace = {
      view: now.view,
      ...(now.subTab ? { subTab: now.subTab } : {}),
      ...(now.detail ? { detail: { id: now.detail.id, name: now.detail.name } } : {}),
      ...(now.sheet ? { sheet: now.sheet } : {}),
      ...(sameQuery(typed, DEFAULT_QUERY) ? {} : { browse: typed }),
    };
    kept().keep(PLACE, place);
  }).current;
  useEffect(keepPlace, [keepPlace, ready, view, subTab, detail, sheet, browse]);
  // Keys cost nothing here: the text is kept once typing pauses, as the query asks for it.
  useEffect(() => {
    let timer = 0;
    const stop = searchText.subscribe(() => {
      window.clearTimeout(timer);
      timer = window.setTimeout(keepPlace, SEARCH_DEBOUNCE_MS);
    });
    return () => {
      stop();
      window.clearTimeout(timer);
    };
  }, [searchText, keepPlace]);

  // First the view; once it shows, its sub-tab, Browse's query and the item page; once that shows, the sheet.
  useEffect(() => {
    const back = goingBack.current;
    if (!ready || !back) return;
    const { navigate, selectSubTab, openDetail, openItem, searchBrowse, item, showToast } = latest.current;
    const finish = () => {
      if (goingBack.current !== back) return;
      goingBack.current = null;
      if (back.sheet) openItem(back.sheet);
    };
    if (stage.current === "view") {
      if (view !== back.view) {
        if (!askedView.current) navigate(back.view);
        askedView.current = true;
        return;
      }
      stage.current = "place";
    }
    if (stage.current === "place") {
      if (back.subTab && (back.subTab !== subTab || SECTION_IDS[back.view]?.[back.subTab])) selectSubTab(back.view, back.subTab, true);
      if (back.browse && !sameQuery(back.browse, browse)) searchBrowse(back.browse);
      const wanted = back.detail;
      if (!wanted) return finish();
      stage.current = "detail";
      const lost = () => {
        if (goingBack.current !== back) return;
        closed.current = [...closed.current, wanted.name];
        showToast(restartNotice(closed.current));
        finish();
      };
      void item(wanted.id).then((found) => (found ? openDetail(found) : lost()), lost);
      return;
    }
    // The person went elsewhere meanwhile, or the item page shows: the sheet opens over it.
    if (view !== back.view || detail?.id === back.detail?.id) finish();
  }, [ready, view, subTab, detail]);
}
