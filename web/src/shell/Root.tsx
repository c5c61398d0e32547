import { useCallback, useEffect, useMemo, useRef, useState, type ComponentType } from "react";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { useSession } from "../site/session";
import { errorText, toSiteError } from "../site/errors";
import { useServices } from "../services";
import type { CatalogItem, CatalogQuery, Overview, Preferences } from "../desktop/types";
import { ItemDetailPage } from "../item/ItemDetailPage";
import { InstallPanel } from "../item/InstallPanel";
import { ItemSheet } from "../item/ItemSheet";
import { OpenInBrowserDialog } from "../lib/LinkRouter";
import { linkDestination } from "../lib/links";
import { InstalledRecordsStore } from "../updates/hooks";
import { installInputsFor } from "./installInputs";
import { QuickPeek, type Peek } from "../catalog/QuickPeek";
import { useItemSelection, useTargets } from "./useItemSelection";
import { saveQueue } from "../lib/saveQueue";
import { loadRunner, WorkspaceStore } from "../workspace/store";
import { LoadingScreen } from "../workspace/LoadingScreen";
import {
  applyTheme,
  readPreference,
  resolveTheme,
  subscribeSystemTheme,
  systemTheme,
  writePreference,
  type EffectiveTheme,
  type ThemePreference,
} from "../theme/theme";
import { SignInDialog } from "../account/SignInDialog";
import type { AccountShown } from "../account/AccountMenu";
import { Chrome, isMacPlatform, type CrumbInstall } from "./Chrome";
import { installState, selectedAgents } from "../item/installState";
import { useCatalogQuery } from "../catalog/useCatalogQuery";
import { BrowseView } from "../catalog/BrowseView";
import { DestinationDialog } from "../catalog/DestinationDialog";
import { QuickSearch } from "./quickSearch/QuickSearch";
import { QueueSheet } from "../queue/QueueSheet";
import { useInstallActions } from "../queue/useInstallActions";
import { useQueue } from "../queue/useQueue";
import { Landing } from "./Landing";
import { Splash } from "../splash/Splash";
import { Companion } from "../companion/Companion";
import { isLiveId, mergeAtSignIn, mergeToasts, mirrorToggle } from "../account/shelfSync";
import { DeveloperView } from "../developer/DeveloperPortal";
import { SettingsScreen } from "../settings/SettingsPage";
import { useInstallRecords } from "./useInstallRecords";
import { CommunityTab } from "../community/CommunityTab";
import { AccountView } from "../account/AccountDashboard";
import { appUpdateClientFor } from "../settings/update/useAppUpdate";
import { notesSummary } from "../settings/update/rules";
import { UpdateOverlay } from "../settings/update/UpdateOffer";
import { CollectionsView } from "../collections/CollectionsView";
import { BenchmarkView } from "../benchmark/BenchmarkView";
import { parseCommunityLink, type CommunityLink } from "../community/links";
import { parseSupportLink } from "../support/link";
import { SupportView, type SupportRoute } from "../support/SupportArea";
import { parsePeopleLink } from "../people/link";
import { peopleChannel, type PeopleRequest } from "../people/channel";
import { notificationPollerFor } from "../notifications/store";
import type { InboxTarget } from "../notifications/Inbox";
import { SITE_URL } from "../site/config";
import { ToastLayer } from "./Toasts";
import { readExperience, writeExperience, type Experience } from "./experience";
import { RootContext, type RootOps } from "./rootContext";
import { runTransition } from "./transitions";
import { useSectionTracking } from "./sections";
import { usePrefersReducedMotion } from "./motion";
import { RecoveryNotice, WorkspaceFailure } from "./WorkspaceNotices";
import { SetupGuide } from "../setup/SetupGuide";
import { useToast } from "./useToast";
import { BAND_START, nextBandScroll, type BandScroll } from "./band";
import { AREA_IDS, displayMode, resolveAlias, SECTION_IDS, TAB_IDS, VIEWS, detailTabs, type DetailSection, type ViewId } from "./views";

export type ViewScreens = Partial<Record<ViewId, ComponentType>>;

type Gate = { reason: string; step: "form" | "verify" } | null;

const DEFAULT_SCREENS: Record<ViewId, ComponentType> = {
  library: BrowseView,
  explore: CollectionsView,
  benchmark: BenchmarkView,
  community: CommunityTab,
  support: SupportView,
  developer: DeveloperView,
  settings: SettingsScreen,
  account: AccountView,
};

export function Root({ screens: given = {}, mac = false }: { screens?: ViewScreens; mac?: boolean }) {
  const screens = { ...DEFAULT_SCREENS, ...given };
  useLanguage();
  const { desktop, site, siteLayer, session: sessionStore } = useServices();
  const session = useSession(sessionStore);

  // --- session-dependent mode ---------------------------------------------------------------
  const [boot, setBoot] = useState(true);
  const [accepted, setAccepted] = useState(false);
  const [previewChosen, setPreviewChosen] = useState(false);
  const userSignOut = useRef(false);
  const previousUser = useRef(session.user);

  // --- workspace ----------------------------------------------------------------------------
  const [overview, setOverview] = useState<Overview | null>(null);
  const overviewRef = useRef<Overview | null>(null);
  overviewRef.current = overview;
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [refreshCounter, setRefreshCounter] = useState(0);
  const store = useMemo(() => new WorkspaceStore(() => desktop.overview(), setOverview), [desktop]);
  const runLoad = useMemo(
    () =>
      loadRunner(() => store.read(), {
        start: () => {
          setLoadError(null);
          setLoading(true);
        },
        ready: () => {
          setLoadError(null);
          setRefreshCounter((n) => n + 1);
        },
        error: (failure) => setLoadError(String(failure)),
        settled: () => setLoading(false),
      }),
    [store],
  );

  // --- navigation ---------------------------------------------------------------------------
  const [view, setView] = useState<ViewId>("library");
  const lastTab = useRef<ViewId>("library");
  const setLastTab = (tab: ViewId) => {
    lastTab.current = tab;
  };
  const [settingsFocus, setSettingsFocus] = useState<string | null>(null);
  const [subTabs, setSubTabs] = useState<Partial<Record<ViewId, string>>>({});
  const [quickSearch, setQuickSearch] = useState(false);
  const [queueOpen, setQueueOpen] = useState(false);
  const [setupOpen, setSetupOpen] = useState(false);
  const [cheers, setCheers] = useState(0);
  const mainRef = useRef<HTMLElement | null>(null);
  const [detailItem, setDetailItem] = useState<CatalogItem | null>(null);
  const detailReturn = useRef<{ scroll: number; focus: Element | null } | null>(null);
  const [detailTab, setDetailTab] = useState<DetailSection>("overview");
  const [detailInstallVisible, setDetailInstallVisible] = useState(true);
  const [linkConfirm, setLinkConfirm] = useState<string | null>(null);
  const [peek, setPeek] = useState<Peek | null>(null);
  const [band, setBand] = useState<BandScroll>(BAND_START);

  // --- experience, motion, theme ------------------------------------------------------------
  const [experience, setExperience] = useState<Experience>(() => readExperience());
  const systemReduced = usePrefersReducedMotion();
  const reducedMotion = systemReduced || experience.motion === "reduced";
  const [system, setSystem] = useState<EffectiveTheme>(() => systemTheme());
  const [storedTheme, setStoredTheme] = useState<ThemePreference>(() => readPreference());
  // The workspace's saved theme is in force only while the workspace shows; the landing keeps its own.
  const workspaceShown = (accepted && session.user !== null) || (previewChosen && !desktop.inHost);
  const themePreference: ThemePreference = (workspaceShown ? overview?.preferences.theme : undefined) ?? storedTheme;
  const effectiveTheme = resolveTheme(themePreference, system);

  // --- toasts and the account gate ----------------------------------------------------------
  const { toast, showToast, dismissToast } = useToast();
  const [gate, setGate] = useState<Gate>(null);
  const waiting = useRef<((value: boolean) => void)[]>([]);

  useEffect(() => subscribeSystemTheme(setSystem), []);
  useEffect(() => {
    writePreference(themePreference);
    // The landing goes on from the theme the workspace last had.
    setStoredTheme(themePreference);
    applyTheme(effectiveTheme);
  }, [themePreference, effectiveTheme]);

  useEffect(() => {
    document.documentElement.dataset.motion = experience.motion;
  }, [experience.motion]);

  const updateExperience = useCallback((patch: Partial<Experience>) => {
    setExperience((current) => {
      const next = { ...current, ...patch };
      writeExperience(next);
      return next;
    });
  }, []);

  const setMotion = useCallback(
    async (motion: "full" | "reduced") => {
      const next = { ...experience, motion };
      if (!writeExperience(next)) throw bilingual("The motion preference could not be saved.", "Hareket tercihi yerel depolamaya yazılamadı.");
      setExperience(next);
    },
    [experience],
  );

  // --- start-up -----------------------------------------------------------------------------
  useEffect(() => {
    try {
      window.sessionStorage.removeItem("quv.desktop.preview-session");
    } catch {
      // Storage unavailable: nothing to clean.
    }
    void runLoad();
  }, [runLoad]);

  // Boot phase: ends once a user is known or the session is no longer being checked.
  useEffect(() => {
    if (!boot) return;
    if (session.user || session.status !== "signing-in") {
      setBoot(false);
      if (session.user) setAccepted(true);
    }
  }, [boot, session.user, session.status]);

  const answerWaiting = useCallback((value: (index: number) => boolean) => {
    const list = waiting.current;
    waiting.current = [];
    list.forEach((resolve, index) => resolve(value(index)));
  }, []);

  // Losing the session.
  useEffect(() => {
    const before = previousUser.current;
    previousUser.current = session.user;
    if (before && !session.user && session.status === "signed-out") {
      if (accepted && !userSignOut.current) showToast(bilingual("Signed out. Please sign in again.", "Oturum kapandı. Lütfen yeniden giriş yap."));
      userSignOut.current = false;
      setAccepted(false);
      setGate(null);
      answerWaiting(() => false);
    }
  }, [session.user, session.status, accepted, showToast, answerWaiting]);

  const account: AccountShown | null = useMemo(() => {
    const user = session.user;
    if (accepted && user) {
      const total = session.me?.credits?.total;
      return {
        name: user.name || user.email.split("@")[0],
        email: user.email,
        verified: user.emailVerified,
        credits: typeof total === "number" ? total : undefined,
        offline: session.error?.kind === "offline" || session.error?.kind === "timeout",
      };
    }
    if (previewChosen && !desktop.inHost) return { name: bilingual("Local preview", "Yerel önizleme"), email: "", preview: true };
    return null;
  }, [accepted, session, previewChosen, desktop.inHost]);

  const catalog = useCatalogQuery({
    desktop,
    active: view === "library" && account !== null && !detailItem,
    identity: session.user?.email ?? (account ? "preview" : ""),
    refreshCounter,
    favorites: overview?.favorites ?? [],
  });
  const queue = useQueue({
    desktop,
    store,
    overview,
    setOverview,
    showToast,
    onInstalled: () => {
      setRefreshCounter((n) => n + 1);
      setCheers((n) => n + 1);
    },
    onRefreshed: () => setRefreshCounter((n) => n + 1),
  });

  const selection = useItemSelection({
    desktop,
    replaceInPage: catalog.replaceItem,
    showToast,
    onInspected: () => updateExperience({ inspected: true }),
  });
  const openItem = selection.openItem;
  const [sheetTargets, setSheetTargets] = useTargets(overview, selection.selected?.id);
  const [detailTargets, setDetailTargets] = useTargets(overview, detailItem?.id);

  useEffect(() => InstalledRecordsStore.replace(overview?.installed ?? []), [overview?.installed]);
  // A change of view or area starts the band afresh.
  useEffect(() => setBand(BAND_START), [view, detailItem === null]);

  // A new page of results starts at the top.
  const shownPage = catalog.query.page;
  const firstPage = useRef(true);
  useEffect(() => {
    if (firstPage.current) {
      firstPage.current = false;
      return;
    }
    mainRef.current?.scrollTo?.({ top: 0, behavior: reducedMotion ? "auto" : "smooth" });
  }, [shownPage]);

  // The peek closes whenever the view, the query or the open item changes.
  useEffect(() => setPeek(null), [view, catalog.query, selection.selected, detailItem]);

  const scrollToSection = useSectionTracking(
    mainRef,
    account && !detailItem ? SECTION_IDS[view] : undefined,
    (subTab) => setSubTabs((current) => (current[view] === subTab ? current : { ...current, [view]: subTab })),
    reducedMotion,
  );

  // --- navigation operations ----------------------------------------------------------------
  const scrollTop = useCallback(() => mainRef.current?.scrollTo?.({ top: 0 }), []);

  const navigate = useCallback(
    (asked: string, overrides?: Partial<CatalogQuery>) => {
      runTransition(
        ["page"],
        () => {
          const resolved = resolveAlias(asked);
          updateExperience({ welcomeDone: true });
          setSetupOpen(false);
          setDetailItem(null);
          scrollTop();
          setView(resolved.view);
          if ((TAB_IDS as readonly string[]).includes(resolved.view)) setLastTab(resolved.view);
          setSettingsFocus(resolved.settingsFocus);
          if (resolved.communityTab) setSubTabs((current) => ({ ...current, community: resolved.communityTab! }));
          catalog.enter({ kind: resolved.kind ?? "all", favoritesOnly: resolved.favoritesOnly }, overrides);
          openItem(null);
          setQuickSearch(false);
        },
        reducedMotion,
      );
    },
    [reducedMotion, scrollTop, updateExperience, openItem],
  );

  const switchTab = useCallback(
    (tab: ViewId) => {
      if (detailItem || setupOpen || (AREA_IDS as readonly string[]).includes(view)) return navigate(tab);
      if (tab === view) return;
      const forward = TAB_IDS.indexOf(tab as never) > TAB_IDS.indexOf(view as never);
      runTransition([forward ? "tab-forward" : "tab-back"], () => {
        setView(tab);
        setLastTab(tab);
        openItem(null);
        scrollTop();
      }, reducedMotion);
    },
    [view, detailItem, setupOpen, navigate, reducedMotion, scrollTop, openItem],
  );

  const selectSubTab = useCallback(
    (target: ViewId, subTab: string) => {
      setSubTabs((current) => ({ ...current, [target]: subTab }));
      if (target === view && SECTION_IDS[target]?.[subTab]) scrollToSection(subTab);
      else scrollTop();
    },
    [view, scrollToSection, scrollTop],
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
            if (!detailItem) detailReturn.current = { scroll: mainRef.current?.scrollTop ?? 0, focus: selection.focusBefore.current ?? document.activeElement };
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

  // --- preferences --------------------------------------------------------------------------
  const savePreferences = useMemo(
    () =>
      saveQueue<Preferences>(
        () => overviewRef.current?.preferences ?? { theme: readPreference(), layout: "grid", target: "" },
        async (values) => {
          const saved = await desktop.preferences(values);
          store.invalidate();
          return saved;
        },
        (saved) => setOverview((current) => (current ? { ...current, preferences: saved } : current)),
      ),
    [desktop, store],
  );

  const toggleWorkspaceTheme = () => {
    if (!overviewRef.current) return;
    savePreferences({ theme: effectiveTheme === "dark" ? "light" : "dark" }).catch((failure: unknown) => showToast(String(failure), true));
  };
  const toggleLandingTheme = () => {
    const next = effectiveTheme === "dark" ? "light" : "dark";
    writePreference(next);
    setStoredTheme(next);
  };

  // --- favourites ---------------------------------------------------------------------------
  const toggleFavorite = useCallback(
    async (id: string) => {
      const wasFavorite = overviewRef.current?.favorites.includes(id) ?? false;
      const apply = (favorites: string[]) => {
        store.invalidate();
        setOverview((current) => (current ? { ...current, favorites } : current));
      };
      try {
        apply(await desktop.favorite(id));
      } catch (failure) {
        showToast(String(failure), true);
        return;
      }
      const state = sessionStore.snapshot();
      const offline = state.error?.kind === "offline" || state.error?.kind === "timeout";
      if (!state.user || offline || !isLiveId(id)) return;
      const error = await mirrorToggle(id, wasFavorite, site);
      if (!error) return;
      try {
        apply(await desktop.favorite(id));
      } catch {
        // The local list keeps the change; the toast below says why the shelf did not follow.
      }
      showToast(errorText(error), true);
    },
    [desktop, site, sessionStore, store, showToast],
  );

  // --- shelf merge at sign-in -----------------------------------------------------------------
  // Once per signed-in address and page: the local favourites go to the site shelf and the shelf's
  // desktop items come back as favourites. A failed merge is forgotten, so the next change tries again.
  const mergeTried = useRef(new Set<string>());
  const mergeEmail = session.status === "signed-in" ? (session.user?.email ?? "") : "";
  const mergeOffline = session.error?.kind === "offline" || session.error?.kind === "timeout";
  useEffect(() => {
    const current = overviewRef.current;
    if (!mergeEmail || mergeOffline || !current) return;
    const key = mergeEmail.toLowerCase();
    if (mergeTried.current.has(key)) return;
    mergeTried.current.add(key);
    mergeAtSignIn(mergeEmail, current.favorites, site, (ids) => desktop.addFavorites(ids)).then(
      (result) => {
        if (!result) return;
        store.invalidate();
        setOverview((latest) => (latest ? { ...latest, favorites: result.favorites } : latest));
        for (const toast of mergeToasts(result)) showToast(toast.text, toast.error);
      },
      () => {
        mergeTried.current.delete(key);
      },
    );
  }, [mergeEmail, mergeOffline, overview, site, desktop, store, showToast]);

  // --- account gate -------------------------------------------------------------------------
  const requireAccount = useCallback(
    (reason: string) => {
      if (accepted && sessionStore.snapshot().user) return Promise.resolve(true);
      return new Promise<boolean>((resolve) => {
        waiting.current.push(resolve);
        setGate((current) => current ?? { reason, step: "form" });
      });
    },
    [accepted, sessionStore],
  );

  const requireVerified = useCallback(
    async (reason: string) => {
      const user = accepted ? sessionStore.snapshot().user : null;
      if (!user) {
        const ok = await requireAccount(reason);
        return ok && sessionStore.snapshot().user?.emailVerified === true;
      }
      if (user.emailVerified) return true;
      return new Promise<boolean>((resolve) => {
        waiting.current.push(resolve);
        setGate({ reason, step: "verify" });
      });
    },
    [accepted, requireAccount, sessionStore],
  );

  const acceptFromGate = () => {
    const step = gate?.step ?? "form";
    const user = sessionStore.snapshot().user;
    setAccepted(true);
    setPreviewChosen(false);
    if (step !== "verify") {
      const who = user?.name || user?.email || "";
      showToast(bilingual(`Signed in as ${who}.`, `${who} olarak giriş yapıldı.`));
    } else if (user?.emailVerified) showToast(bilingual("Email verified.", "E-posta doğrulandı."));
    setGate(null);
    answerWaiting(() => !!user && (step !== "verify" || user.emailVerified));
  };

  const closeGate = () => {
    setGate(null);
    answerWaiting(() => false);
  };

  // --- sign-out -----------------------------------------------------------------------------
  const signOut = () => {
    setQueueOpen(false);
    installs.closeDestination();
    dismissToast();
    if (!session.user && previewChosen) {
      setPreviewChosen(false);
      navigate("library");
      return;
    }
    userSignOut.current = true;
    setAccepted(false);
    void sessionStore.logout();
    navigate("library");
  };

  // --- keyboard -----------------------------------------------------------------------------
  useEffect(() => {
    if (!account) return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        setQuickSearch((open) => !open);
      } else if (event.altKey && event.key === "ArrowLeft" && !event.defaultPrevented && detailItem) {
        event.preventDefault();
        closeDetail();
      } else if (event.key === "Escape" && !event.defaultPrevented) {
        setPeek(null);
        setQuickSearch(false);
        openItem(null);
        setQueueOpen(false);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [account, detailItem, closeDetail, openItem]);

  const reload = useCallback(async () => {
    await store.read();
  }, [store]);

  // --- installs -----------------------------------------------------------------------------
  const installs = useInstallActions({ desktop, queue, overview: overviewRef, store, savePreferences, showToast });
  const records = useInstallRecords({ desktop, store, setOverview, showToast });

  // --- application update -------------------------------------------------------------------
  const updates = appUpdateClientFor(desktop);
  const installJob = queue.jobs.some((job) => job.status === "waiting" || job.status === "running");
  useEffect(() => updates.setInstallJob(installJob), [updates, installJob]);
  useEffect(() => {
    updates.registerUpdated((record) =>
      showToast(bilingual(`Updated to ${record.version}`, `${record.version} sürümüne güncellendi`), false, notesSummary(record.notes) ?? undefined),
    );
    void updates.start();
  }, [updates, showToast]);

  const [communityLink, setCommunityLink] = useState<{ n: number; target: CommunityLink } | null>(null);
  const [supportRoute, setSupportRoute] = useState<SupportRoute | null>(null);
  const [peopleRoute, setPeopleRoute] = useState<{ n: number; request: PeopleRequest } | null>(null);

  // The people channel's one receiver: Community opens on People or Messages with the request.
  useEffect(
    () =>
      peopleChannel.register((request) => {
        setPeopleRoute((last) => ({ n: (last?.n ?? 0) + 1, request }));
        navigate(request.kind === "people" || request.kind === "profile" ? "people" : "messages");
      }),
    [navigate],
  );

  const openSupport = useCallback(
    (ticket: string | null) => {
      setSupportRoute((current) => ({ ticket, seq: (current?.seq ?? 0) + 1 }));
      navigate("support");
    },
    [navigate],
  );

  const openCommunity = useCallback(
    (community: CommunityLink) => {
      setCommunityLink((last) => ({ n: (last?.n ?? 0) + 1, target: community }));
      navigate("community");
      setSubTabs((current) => ({ ...current, community: community.kind === "forum-topic" ? "discussions" : "communities" }));
    },
    [navigate],
  );

  /**
   * Links from screens: support links in the support area, community links in the community view,
   * site pages in the site window, anything else after a confirmation.
   */
  const openLink = useCallback(
    (address: string) => {
      const people = parsePeopleLink(address);
      if (people) {
        if (people.kind === "profile") peopleChannel.profile(people.key);
        else if (people.kind === "message") {
          if (people.to) peopleChannel.compose(people.to);
          else peopleChannel.messages();
        } else peopleChannel.people();
        return;
      }
      const support = parseSupportLink(address);
      if (support) {
        openSupport(support.ticket);
        return;
      }
      const community = parseCommunityLink(address);
      if (community) {
        openCommunity(community);
        return;
      }
      const destination = linkDestination(address, siteLayer.siteMode === "native");
      if (destination.kind === "site") {
        site.siteFlowOpen({ kind: "page", path: destination.path }).catch((failure: unknown) => showToast(errorText(toSiteError(failure)), true));
        return;
      }
      setLinkConfirm(address);
    },
    [siteLayer, site, showToast, openSupport, openCommunity],
  );

  // --- notifications --------------------------------------------------------------------------
  const notificationPoller = useMemo(() => notificationPollerFor(site), [site]);
  const notificationAccount = accepted && session.user ? session.user.id || session.user.email.toLowerCase() : null;
  const openNotification = useCallback(
    (target: InboxTarget) => {
      switch (target.kind) {
        case "community":
          return openCommunity(target.route);
        case "support":
          return openSupport(target.ticket);
        case "item":
          return void selection.openTool(target.id);
        case "profile":
          return peopleChannel.profile(target.key);
        case "messages":
          return target.user ? peopleChannel.compose(target.user) : peopleChannel.messages();
        case "account":
        case "developer":
          return navigate(target.kind);
        case "my-communities":
          navigate("community");
          return setSubTabs((current) => ({ ...current, community: "mine" }));
        case "page":
          return openLink(`${SITE_URL}/${target.path}`);
      }
    },
    [openCommunity, openSupport, selection.openTool, navigate, openLink],
  );

  const installContext = {
    overview,
    desktop,
    queue,
    onManageAgents: () => navigate("agents"),
    showToast,
  };

  /** The dock's install button for the open item: the same state and action as its install panel. */
  const crumbInstall = (item: CatalogItem): CrumbInstall => {
    const inputs = installInputsFor(item, { ...installContext, targets: detailTargets, onTargets: setDetailTargets });
    const state = installState({ ...inputs, item });
    const rail = () => document.querySelector<HTMLElement>(".detail-rail");
    const bring = (selector: string) => {
      rail()?.scrollIntoView?.({ block: "nearest" });
      rail()?.querySelector<HTMLElement>(selector)?.focus();
    };
    return {
      state,
      quiet: detailInstallVisible && state.kind !== "installing" && state.kind !== "installed",
      onAction: () => {
        if (state.kind === "install") inputs.onInstall(selectedAgents({ ...inputs, item }));
        else if (state.kind === "agents") navigate("agents");
        else if (state.kind === "source") {
          setDetailTab("overview");
          scrollTop();
        } else if (state.kind === "setup") bring('.install-panel [data-state="setup"]');
        else if (state.kind === "select") bring(".install-panel-row input:not([disabled])");
      },
    };
  };

  const ops: RootOps = {
    overview,
    view,
    settingsFocus,
    query: catalog.query,
    searchText: catalog.searchText,
    refreshCounter,
    subTab: (target) => subTabs[target],
    navigate,
    switchTab,
    selectSubTab,
    openDetail,
    closeDetail,
    openItem,
    openTool: selection.openTool,
    openLink,
    communityLink,
    supportRoute,
    peopleRoute,
    peek,
    setPeek,
    showToast,
    requireAccount,
    requireVerified,
    savePreferences,
    toggleFavorite,
    reload,
    loading,
    catalog,
    queue,
    installItem: installs.installItem,
    openQueue: () => setQueueOpen(true),
    rescan: installs.rescan,
    scanning: installs.scanning,
    cheers,
    motion: experience.motion,
    setMotion,
    busyRecord: records.busyRecord,
    setInstallEnabled: records.setInstallEnabled,
    removeInstall: records.removeInstall,
    openSetup: desktop.inHost ? () => setSetupOpen(true) : undefined,
  };

  const overlays = (
    <>
      <QueueSheet
        open={queueOpen}
        onClose={() => setQueueOpen(false)}
        queue={queue}
        overview={overview}
        inHost={desktop.inHost}
        mac={isMacPlatform()}
        onBrowse={() => navigate("library")}
        onSearch={() => setQuickSearch(true)}
        onManageAgents={() => navigate("agents")}
      />
      <DestinationDialog
        item={installs.destinationItem}
        agents={(overview?.agents ?? []).filter((agent) => agent.detected)}
        onPick={installs.pickDestination}
        onClose={installs.closeDestination}
      />
      <ItemSheet
        item={selection.selected}
        onClose={() => openItem(null)}
        favorite={!!selection.selected && (overview?.favorites ?? []).includes(selection.selected.id)}
        onFavorite={() => selection.selected && void toggleFavorite(selection.selected.id)}
        onPublisher={(author) => navigate("library", { author })}
        onTag={(tag) => navigate("library", { tag })}
        onFullDetails={() => selection.selected && openDetail(selection.selected)}
        recipe={selection.recipe}
        onRetryRecipe={selection.retryRecipe}
        install={selection.selected ? installInputsFor(selection.selected, { ...installContext, targets: sheetTargets, onTargets: setSheetTargets }) : null}
      />
      <QuickPeek peek={peek} />
      {quickSearch ? <QuickSearch onClose={() => setQuickSearch(false)} onSelectTool={openItem} onNavigate={(id) => navigate(id)} /> : null}
      <OpenInBrowserDialog
        address={linkConfirm}
        onClose={() => setLinkConfirm(null)}
        onConfirm={() => {
          const address = linkConfirm;
          setLinkConfirm(null);
          if (address) desktop.openDocument(address).catch((failure: unknown) => showToast(String(failure), true));
        }}
      />
      <SignInDialog open={gate !== null} reason={gate?.reason} step={gate?.step ?? "form"} onClose={closeGate} onAccount={acceptFromGate} />
      <UpdateOverlay client={updates} />
      <ToastLayer toast={toast} onDismiss={() => dismissToast()} />
    </>
  );

  // The splash leaves once the boot phase ends on the landing or the first workspace load has settled.
  const splash = <Splash ready={account ? !loading || loadError !== null : !boot} />;

  // One fragment in every branch keeps the splash mounted while the page behind it changes.
  if (!account) {
    if (boot) return <>{splash}</>;
    return (
      <>
        {splash}
        <Landing
          desktop={desktop}
          theme={effectiveTheme}
          onToggleTheme={toggleLandingTheme}
          onAccount={() => {
            setAccepted(true);
            setPreviewChosen(false);
          }}
          onPreview={desktop.inHost ? undefined : () => setPreviewChosen(true)}
        />
        <UpdateOverlay client={updates} />
        <ToastLayer toast={toast} onDismiss={() => dismissToast()} />
      </>
    );
  }

  const setupShows = setupOpen && overview !== null && !loading && !loadError;
  const display = displayMode(view, detailItem !== null && !setupShows);
  const views = (Object.keys(VIEWS) as ViewId[]).filter(
    (id) => !["explore", "account", "settings"].includes(id) || overview !== null,
  );
  const showViews = !loading && !loadError && !setupShows;
  const shownView = display.mode === "area" ? display.area : display.mode === "tabs" ? display.tab : null;

  return (
    <>
      {splash}
    <RootContext.Provider value={ops}>
      <div className="workspace" data-quick-search={quickSearch ? "" : undefined} data-queue-open={queueOpen ? "" : undefined}>
        <Chrome
          display={display}
          crumb={
            detailItem
              ? {
                  name: detailItem.name,
                  owner: detailItem.author || detailItem.name,
                  from: pick(VIEWS[view].label),
                  install: crumbInstall(detailItem),
                }
              : undefined
          }
          detail={detailItem ? { tabs: detailTabs(detailItem), current: detailTab, onSection: (section) => setDetailTab(section as DetailSection) } : undefined}
          currentSubTab={subTabs[view]}
          onHome={() => navigate("library")}
          onTab={switchTab}
          onCloseArea={closeArea}
          onBack={closeDetail}
          onSubTab={(subTab) => selectSubTab(view, subTab)}
          onSearch={() => setQuickSearch(true)}
          onQueue={() => setQueueOpen(true)}
          cartSize={queue.cart.length}
          jobs={queue.jobs}
          onOpenItem={openDetail}
          theme={effectiveTheme}
          canToggleTheme={overview !== null}
          onToggleTheme={toggleWorkspaceTheme}
          account={account}
          accountHandlers={{
            onSettings: () => {
              navigate("settings");
              requestAnimationFrame(() => document.getElementById("settings-title")?.focus());
            },
            onSignOut: signOut,
            onDashboard: () => navigate("account"),
            onDeveloper: () => navigate("developer"),
            onSupport: () => {
              navigate("support");
              requestAnimationFrame(() => document.getElementById("hd-title")?.focus());
            },
            onVerify: () => void requireVerified(bilingual("Verify your email.", "E-postanı doğrula.")),
            onSignIn: () => void requireAccount(""),
            onProfile: () => peopleChannel.profile(),
            onMessages: () => peopleChannel.messages(),
            onPeople: () => peopleChannel.people(),
          }}
          desktop={desktop}
          mac={mac}
          scrolled={band.scrolled}
          condensed={band.condensed}
          reducedMotion={reducedMotion}
          updates={updates}
          notifications={{ poller: notificationPoller, account: notificationAccount, onOpen: openNotification }}
        />
        <main
          className="workspace-main"
          ref={mainRef}
          onScroll={(event) => {
            const top = event.currentTarget.scrollTop;
            setBand((current) => {
              const next = nextBandScroll(current, top);
              return next.scrolled === current.scrolled && next.condensed === current.condensed ? { ...current, top } : next;
            });
            setPeek(null);
          }}
        >
          {loading && !loadError ? <LoadingScreen /> : null}
          {loadError ? (
            <WorkspaceFailure
              error={loadError}
              inHost={desktop.inHost}
              onRetry={() => void runLoad()}
              onOpenFolder={() => desktop.openFolder("app").catch((failure: unknown) => showToast(String(failure), true))}
            />
          ) : null}
          {showViews && overview?.recoveryWarning ? (
            <RecoveryNotice warning={overview.recoveryWarning} onCheck={() => reload().catch((failure: unknown) => showToast(String(failure), true))} />
          ) : null}
          {setupShows ? (
            <SetupGuide
              overview={overview}
              inHost={desktop.inHost}
              scanning={installs.scanning}
              onScan={() => void installs.rescan()}
              onSaveDestination={(target) => savePreferences({ target })}
              onDone={(items) => {
                navigate("explore");
                if (items?.length) {
                  queue.addToCart(items);
                  setQueueOpen(true);
                }
              }}
            />
          ) : null}
          {showViews && detailItem ? (
            <ItemDetailPage
              key={detailItem.id}
              item={detailItem}
              section={detailTab}
              onSection={setDetailTab}
              favorite={(overview?.favorites ?? []).includes(detailItem.id)}
              onFavorite={() => void toggleFavorite(detailItem.id)}
              install={
                <InstallPanel
                  {...installInputsFor(detailItem, { ...installContext, targets: detailTargets, onTargets: setDetailTargets })}
                  item={detailItem}
                  level={2}
                  onReadGuide={() => {
                    setDetailTab("overview");
                    scrollTop();
                  }}
                />
              }
              onInstallVisible={setDetailInstallVisible}
              onBack={closeDetail}
            />
          ) : null}
          {views.map((id) => {
            const Screen = screens[id];
            return (
              <div key={id} className="view" data-view={id} hidden={!showViews || id !== shownView}>
                <Screen />
              </div>
            );
          })}
        </main>
        {overlays}
        <Companion view={detailItem ? "detail" : view} cheers={cheers} />
      </div>
    </RootContext.Provider>
    </>
  );
}
