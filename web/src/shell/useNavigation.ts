import { useCallback, useEffect, useRef, useState, type MutableRefObject } from "react";
import type { CatalogState } from "../navigation/useCatalogQuery";
import type { CatalogItem, CatalogQuery } from "../bridge/types";
import type { Experience } from "./experience";
import { useSectionTracking } from "./sections";
import { runTransition } from "./transitions";
import { browseEntry } from "../catalog/subTabRules";
import { AREA_IDS, resolveAlias, SECTION_IDS, TAB_IDS, type DetailSection, type ViewId } from "../navigation/views";

/** Where the workspace is: the view and its sub-tabs, the settings section asked for, the setup guide and the open item page. */
export function usePlace() {
  const [view, setView] = useState<ViewId>("library");
  const lastTab = useRef<ViewId>("library");
  const [settingsFocus, setSettingsFocus] = useState<string | null>(null);
  const [subTabs, setSubTabs] = useState<Partial<Record<ViewId, string>>>({});
  const [setupOpen, setSetupOpen] = useState(false);
  const mainRef = useRef<HTMLElement | null>(null);
  const [detailItem, setDetailItem] = useState<CatalogItem | null>(null);
  const detailReturn = useRef<{ scroll: number; focus: Element | null } | null>(null);
  const [detailTab, setDetailTab] = useState<DetailSection>("overview");
  const [detailInstallVisible, setDetailInstallVisible] = useState(true);
  return {
    view,
    setView,
    lastTab,
    settingsFocus,
    setSettingsFocus,
    subTabs,
    setSubTabs,
    setupOpen,
    setSetupOpen,
    mainRef,
    detailItem,
    setDetailItem,
    detailReturn,
    detailTab,
    setDetailTab,
    detailInstallVisible,
    setDetailInstallVisible,
  };
}

export type Place = ReturnType<typeof usePlace>;

type Inputs = {
  place: Place;
  reducedMotion: boolean;
  updateExperience: (patch: Partial<Experience>) => void;
  enterCatalog: CatalogState["enter"];
  /** Opens an item in the item sheet (none closes it). */
  openItem: (item: CatalogItem | null) => void;
  /** What had the focus before the item sheet opened; closing the item page gives it back. */
  sheetFocus: MutableRefObject<Element | null>;
  setQuickSearch: (open: boolean) => void;
  /** The workspace shows, so the sub-tab of the section in view is followed. */
  shown: boolean;
  /** The Browse page shown; a new one starts at the top. */
  shownPage: number;
  /** Sends the requests of a view the user chose, before the transition and the render run. */
  startLoads?: (view: ViewId) => void;
  /** The same for a sub-tab the user chose. */
  startSubTabLoads?: (view: ViewId, subTab: string) => void;
};

/**
 * Moving about the workspace: views and tabs (with their view transitions), sub-tabs and the
 * sections they scroll to, and the item page, which gives back the scroll and focus it took.
 */
export function useNavigation({ place, reducedMotion, updateExperience, enterCatalog, openItem, sheetFocus, setQuickSearch, shown, shownPage, startLoads, startSubTabLoads }: Inputs) {
  const { view, setView, lastTab, setSettingsFocus, subTabs, setSubTabs, setupOpen, setSetupOpen, mainRef, detailItem, setDetailItem, detailReturn } = place;
  const { setDetailTab, setDetailInstallVisible } = place;

  // A new page of results starts at the top.
  const firstPage = useRef(true);
  useEffect(() => {
    if (firstPage.current) {
      firstPage.current = false;
      return;
    }
    mainRef.current?.scrollTo?.({ top: 0, behavior: reducedMotion ? "auto" : "smooth" });
  }, [shownPage]);

  const showSubTab = useCallback(
    (target: ViewId, subTab: string) => setSubTabs((current) => (current[target] === subTab ? current : { ...current, [target]: subTab })),
    [setSubTabs],
  );
  const scrollToSection = useSectionTracking(mainRef, shown && !detailItem ? SECTION_IDS[view] : undefined, (subTab) => showSubTab(view, subTab), reducedMotion);

  const scrollTop = useCallback(() => mainRef.current?.scrollTo?.({ top: 0 }), [mainRef]);

  const navigate = useCallback(
    (asked: string, overrides?: Partial<CatalogQuery>) => {
      const resolved = resolveAlias(asked);
      startLoads?.(resolved.view);
      runTransition(
        ["page"],
        () => {
          updateExperience({ welcomeDone: true });
          setSetupOpen(false);
          setDetailItem(null);
          scrollTop();
          setView(resolved.view);
          if ((TAB_IDS as readonly string[]).includes(resolved.view)) lastTab.current = resolved.view;
          setSettingsFocus(resolved.settingsFocus);
          // Browse is entered afresh on every navigation; its sub-tab and query are decided together.
          const asked = { ...(resolved.kind ? { kind: resolved.kind } : {}), ...(resolved.favoritesOnly ? { favoritesOnly: true } : {}), ...overrides };
          const entry = browseEntry(subTabs.library ?? "today", asked);
          setSubTabs((current) => ({ ...current, library: entry.subTab, ...(resolved.communityTab ? { community: resolved.communityTab } : {}) }));
          enterCatalog({ kind: resolved.kind ?? "all", favoritesOnly: resolved.favoritesOnly }, { ...overrides, ...entry.patch });
          openItem(null);
          setQuickSearch(false);
        },
        reducedMotion,
      );
    },
    [reducedMotion, scrollTop, updateExperience, openItem, enterCatalog, setQuickSearch, startLoads, subTabs.library],
  );

  const switchTab = useCallback(
    (tab: ViewId) => {
      if (detailItem || setupOpen || (AREA_IDS as readonly string[]).includes(view)) return navigate(tab);
      if (tab === view) return;
      startLoads?.(tab);
      const forward = TAB_IDS.indexOf(tab as never) > TAB_IDS.indexOf(view as never);
      runTransition([forward ? "tab-forward" : "tab-back"], () => {
        setView(tab);
        lastTab.current = tab;
        openItem(null);
        scrollTop();
      }, reducedMotion);
    },
    [view, detailItem, setupOpen, navigate, reducedMotion, scrollTop, openItem, startLoads],
  );

  const selectSubTab = useCallback(
    (target: ViewId, subTab: string, hold = false) => {
      startSubTabLoads?.(target, subTab);
      setSubTabs((current) => ({ ...current, [target]: subTab }));
      if (target === view && SECTION_IDS[target]?.[subTab]) scrollToSection(subTab, hold);
      else scrollTop();
    },
    [view, scrollToSection, scrollTop, startSubTabLoads],
  );

  const closeArea = useCallback(() => navigate(lastTab.current), [navigate]);

  const openDetail = useCallback(
    (item: CatalogItem) => {
      runTransition(
        ["detail-open"],
        () => {
          updateExperience({ welcomeDone: true, ...(item.install ? { inspected: true } : {}) });
          setSetupOpen(false);
          const same = detailItem?.id === item.id;
          if (!same) {
            if (!detailItem) detailReturn.current = { scroll: mainRef.current?.scrollTop ?? 0, focus: sheetFocus.current ?? document.activeElement };
            setDetailTab("overview");
            setDetailInstallVisible(true);
            setDetailItem(item);
          }
          openItem(null);
          if (!same) scrollTop();
        },
        reducedMotion,
      );
    },
    [reducedMotion, scrollTop, updateExperience, detailItem, openItem],
  );

  const closeDetail = useCallback(() => {
    runTransition(
      ["detail-close"],
      () => {
        setDetailItem(null);
        const back = detailReturn.current;
        detailReturn.current = null;
        requestAnimationFrame(() => {
          if (back && mainRef.current) mainRef.current.scrollTop = back.scroll;
          if (back?.focus instanceof HTMLElement && back.focus.isConnected) back.focus.focus({ preventScroll: true });
        });
      },
      reducedMotion,
    );
  }, [reducedMotion]);

  return { navigate, switchTab, selectSubTab, showSubTab, closeArea, openDetail, closeDetail, scrollTop };
}

export type Navigation = ReturnType<typeof useNavigation>;
