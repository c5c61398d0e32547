import { useEffect, useRef, useState } from "react";
import type { CatalogItem, CatalogQuery } from "../bridge/types";
import { bilingual, LanguageStore, localeOf, pick } from "../i18n/language";
import { isKeptText, keptItem, keptItemName, readKeptItem, type KeptItem } from "../lib/keptItems";
import { VIEWS, CATALOG_KINDS, CATALOG_SORTS, DEFAULT_QUERY, SECTION_IDS, detailTabs, detailTabLabel, isDetailSection, type DetailSection, type ViewId } from "../navigation/views";
import { sameQuery, SEARCH_DEBOUNCE_MS } from "../navigation/useCatalogQuery";
import { SEARCH_MAX, type SearchText } from "../navigation/searchText";
import { kept } from "../restart/kept";
import { queueName } from "../queue/keptQueue";

/**
 * A page the window started again after its process ended says so once, and takes the person back to where they
 * were: the view, its sub-tab (on a page of sections, the section in view), the open item page on its tab, the
 * item sheet and the install queue's sheet, and Browse's search and filters, which the workspace keeps as they
 * change (restart/kept.ts). What screens had open or typed inside them they keep themselves; the install queue too
 * (queue/keptQueue.ts).
 * Everything else it reads afresh from the application, as any start does: the tools of the item page and the
 * sheet too, by id. What of the place cannot be read, or names a tool the application cannot find, is left out
 * and named on the line.
 */
const PLACE = "place";

export type KeptPlace = {
  view: ViewId;
  subTab?: string;
  detail?: KeptItem;
  /** The item page's tab, when not its first. */
  detailTab?: DetailSection;
  sheet?: KeptItem;
  browse?: CatalogQuery;
  /** The install queue's sheet was open. */
  queue?: true;
};

/** Further than any catalog's last page, and larger than any page the catalog asks for. */
const LAST_PAGE = 100_000;
const LARGEST_PAGE_SIZE = 200;

/** The line a page started again shows, naming what it closed (what it could not bring back). */
export function restartNotice(closed: readonly string[] = []): string {
  const said = bilingual("The page stopped and was started again.", "Sayfa durdu ve yeniden başlatıldı.");
  if (closed.length === 0) return said;
  const names = new Intl.ListFormat(localeOf(LanguageStore.language()), { type: "conjunction" }).format(closed.map((name) => `“${name}”`));
  return `${said} ${bilingual(closed.length === 1 ? `${names} was closed.` : `${names} were closed.`, `${names} kapatıldı.`)}`;
}

/** Browse's query as the page keeps it: each field of its kind and within what the catalog asks, or none. */
function readQuery(value: unknown): CatalogQuery | undefined {
  if (!value || typeof value !== "object") return undefined;
  const { search, kind, category, author, tag, onlyReady, favoritesOnly, sort, page, pageSize } = value as Record<string, unknown>;
  const fits =
    typeof search === "string" &&
    search.length <= SEARCH_MAX &&
    (CATALOG_KINDS as readonly unknown[]).includes(kind) &&
    [category, author, tag].every(isKeptText) &&
    typeof onlyReady === "boolean" &&
    typeof favoritesOnly === "boolean" &&
    (CATALOG_SORTS as readonly unknown[]).includes(sort) &&
    Number.isSafeInteger(page) &&
    (page as number) >= 0 &&
    (page as number) <= LAST_PAGE &&
    Number.isSafeInteger(pageSize) &&
    (pageSize as number) > 0 &&
    (pageSize as number) <= LARGEST_PAGE_SIZE;
  return fits ? { search, kind, category, author, tag, onlyReady, favoritesOnly, sort, page, pageSize } as CatalogQuery : undefined;
}

const toolName = () => bilingual("Tool page", "Araç sayfası");

/** What the line calls an item page's tab that cannot come back: the page's tool and the tab's name. */
function tabName(page: KeptItem | null, tab: unknown): string {
  const label = isDetailSection(tab) ? pick(detailTabLabel(tab)) : bilingual("Tab", "Sekme");
  return `${page?.name || toolName()} · ${label}`;
}

/**
 * The place the page before kept, when it names a view that exists; each part that cannot be read is left out, and
 * named on the line (none when the page before kept nothing).
 */
export function readPlace(value: unknown): KeptPlace | null {
  if (value === undefined) return null;
  const given = (value && typeof value === "object" && !Array.isArray(value) ? value : {}) as Record<string, unknown>;
  const { view, subTab, detail, detailTab, sheet, browse, queue } = given;
  if (typeof view !== "string" || !Object.hasOwn(VIEWS, view)) {
    kept().lost(bilingual("Where you were", "Kaldığın yer"));
    return null;
  }
  const place: KeptPlace = { view: view as ViewId };
  const known = VIEWS[place.view].subTabs.some((tab) => tab.id === subTab);
  if (known) place.subTab = subTab as string;
  else if (subTab !== undefined) kept().lost(pick(VIEWS[place.view].label));
  const page = readKeptItem(detail);
  if (page) place.detail = page;
  else if (detail !== undefined) kept().lost(keptItemName(detail, toolName()));
  if (page && isDetailSection(detailTab)) place.detailTab = detailTab;
  else if (detailTab !== undefined) kept().lost(tabName(page, detailTab));
  const card = readKeptItem(sheet);
  if (card) place.sheet = card;
  else if (sheet !== undefined) kept().lost(keptItemName(sheet, toolName()));
  const query = readQuery(browse);
  if (query) place.browse = query;
  else if (browse !== undefined) kept().lost(bilingual("Search", "Arama"));
  if (queue === true) place.queue = true;
  else if (queue !== undefined) kept().lost(queueName());
  return place;
}

type Inputs = {
  restarted: boolean;
  /** The workspace shows, and its first load has settled: the place can be kept, and gone back to. */
  ready: boolean;
  view: ViewId;
  subTab: string | undefined;
  detail: CatalogItem | null;
  /** The item page's tab. */
  detailTab: DetailSection;
  sheet: CatalogItem | null;
  queueOpen: boolean;
  browse: CatalogQuery;
  /** Browse's search field, whose text reaches `browse` only with its answer. */
  searchText: SearchText;
  navigate: (view: string) => void;
  /** `hold` keeps a section of a page of sections in view while the page above it is still laid out. */
  selectSubTab: (view: ViewId, subTab: string, hold?: boolean) => void;
  openDetail: (item: CatalogItem) => void;
  setDetailTab: (tab: DetailSection) => void;
  openItem: (item: CatalogItem) => void;
  openQueue: () => void;
  searchBrowse: (query: CatalogQuery) => void;
  item: (id: string) => Promise<CatalogItem | undefined>;
  showToast: (text: string) => void;
};

/** Keeps the workspace's place while it shows; on a page the window started again, says so and goes back there. */
export function usePageRestart(inputs: Inputs) {
  const { restarted, ready, view, subTab, detail, detailTab, sheet, queueOpen, browse, searchText } = inputs;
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

  // Said once, naming what was open and cannot come back; said again as anything else is found not to come back.
  const told = useRef<string[] | null>(null);
  useEffect(() => {
    if (!restarted) return;
    told.current ??= kept().closed();
    const say = () => latest.current.showToast(restartNotice([...told.current!, ...kept().lostSoFar()]));
    say();
    return kept().followLost(say);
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
      ...(now.detail ? { detail: keptItem(now.detail) } : {}),
      ...(now.detail && now.detailTab !== "overview" ? { detailTab: now.detailTab } : {}),
      ...(now.sheet ? { sheet: keptItem(now.sheet) } : {}),
      ...(now.queueOpen ? { queue: true as const } : {}),
      ...(sameQuery(typed, DEFAULT_QUERY) ? {} : { browse: typed }),
    };
    kept().keep(PLACE, place);
  }).current;
  useEffect(keepPlace, [keepPlace, ready, view, subTab, detail, detailTab, sheet, queueOpen, browse]);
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

  // First the view; once it shows, its sub-tab, Browse's query and the item page; once that shows, its tab, the
  // sheet over it and the install queue's sheet. The tools are the application's, looked up by id: one it cannot
  // find is named on the line.
  useEffect(() => {
    const back = goingBack.current;
    if (!ready || !back) return;
    const { navigate, selectSubTab, openDetail, setDetailTab, openItem, openQueue, searchBrowse, item } = latest.current;
    const finish = (page: CatalogItem | null) => {
      if (goingBack.current !== back) return;
      goingBack.current = null;
      if (page && back.detailTab) {
        if (detailTabs(page).some((tab) => tab.id === back.detailTab)) setDetailTab(back.detailTab);
        else kept().lost(tabName(back.detail ?? null, back.detailTab));
      }
      const card = back.sheet;
      if (card) void find(item, card).then((found) => found && goingBack.current === null && openItem(found));
      if (back.queue) openQueue();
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
      if (!wanted) return finish(null);
      stage.current = "detail";
      void find(item, wanted).then((found) => {
        if (goingBack.current !== back) return;
        if (found) openDetail(found);
        else finish(null);
      });
      return;
    }
    // The person went elsewhere meanwhile, or the item page shows: its tab is chosen and the sheet opens over it.
    if (view !== back.view) finish(null);
    else if (detail && detail.id === back.detail?.id) finish(detail);
  }, [ready, view, subTab, detail]);
}

/** The tool kept as `wanted`, as the application answers it now; none, and named on the line, when it cannot. */
async function find(item: Inputs["item"], wanted: KeptItem): Promise<CatalogItem | undefined> {
  const found = await item(wanted.id).then(
    (answer) => (answer?.id === wanted.id ? answer : undefined),
    () => undefined,
  );
  if (!found) kept().lost(keptItemName(wanted, toolName()));
  return found;
}
