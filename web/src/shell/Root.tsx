import { memo, useCallback, useEffect, useMemo, useRef, useState, type ComponentType } from "react";
import { pick, useLanguage } from "../i18n/language";
import { useSession } from "../site/session";
import { useServices } from "../services";
import type { CatalogItem } from "../bridge/types";
import { ItemDetailPage } from "../source-detail/ItemDetailPage";
import { InstallPanel } from "../item/InstallPanel";
import { itemPictureName } from "../lib/itemPicture";
import { ItemSheet } from "../item/ItemSheet";
import { OpenInBrowserDialog } from "../item/LinkRouter";
import { QuickPeek } from "../catalog/QuickPeek";
import type { Peek } from "../navigation/peek";
import { useCatalogQuery } from "../navigation/useCatalogQuery";
import { BrowseView } from "../catalog/BrowseView";
import { askSubTabAhead } from "../catalog/subTabRules";
import { DestinationDialog } from "../catalog/DestinationDialog";
import { useWorkspace } from "../workspace/useWorkspace";
import { useTheme } from "../theme/useTheme";
import type { ThemePreference } from "../theme/theme";
import { SignInDialog } from "../account/SignInDialog";
import { useAccountGate } from "../account/useAccountGate";
import { useShelfFavorites } from "../account/useShelfFavorites";
import { accountMenuActions } from "../account/menuActions";
import { AccountView } from "../account/AccountDashboard";
import { QueueSheet } from "../queue/QueueSheet";
import { useInstallActions } from "../queue/useInstallActions";
import { useQueue } from "../queue/useQueue";
import { Splash } from "../splash/Splash";
import { Companion } from "../companion/Companion";
import { DeveloperView } from "../developer/DeveloperPortal";
import { SettingsScreen } from "../settings/SettingsPage";
import { useAppUpdates } from "../settings/update/useAppUpdate";
import { UpdateOverlay } from "../settings/update/UpdateOffer";
import { CommunityTab } from "./CommunityTab";
import { startCommunityLoads, type CommunityRoutes } from "../community/firstLoads";
import { CollectionsView } from "../collections/CollectionsView";
import { BenchmarkView } from "../benchmark/BenchmarkView";
import { SupportView } from "../support/SupportArea";
import { notificationPollerFor } from "../notifications/store";
import { SetupGuide } from "../setup/SetupGuide";
import { Chrome, isMacPlatform } from "./Chrome";
import { crumbInstall } from "./crumbInstall";
import { installInputsFor } from "./installInputs";
import { useConfigProblems } from "./useConfigProblems";
import { Landing } from "./Landing";
import { QuickSearch } from "./quickSearch/QuickSearch";
import { CatalogContext, RootContext, type RootOps } from "../navigation/rootContext";
import { useSteady } from "../lib/useSteady";
import { ClosingNotice } from "./ClosingNotice";
import { ToastLayer } from "./Toasts";
import { useExperience } from "./useExperience";
import { useInstallRecords } from "./useInstallRecords";
import { useItemSelection, useTargets } from "./useItemSelection";
import { useLinkRouting } from "./useLinkRouting";
import { useNavigation, usePlace } from "./useNavigation";
import { useMountedViews } from "./useMountedViews";
import { usePageRestart } from "./pageRestart";
import { pageRestart } from "../restart/marks";
import { useScrollBand } from "./useScrollBand";
import { startViewLoads } from "./viewLoads";
import { useShortcuts } from "./useShortcuts";
import { useToast } from "./useToast";
import { WorkspaceStatus } from "./WorkspaceNotices";
import { displayMode, VIEWS, detailTabs, type DetailSection, type ViewId } from "../navigation/views";

export type ViewScreens = Partial<Record<ViewId, ComponentType>>;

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

/**
 * A view's screen, drawn again when what it reads changes (the root's operations, the language, its own state), not
 * each time the workspace renders.
 */
const SteadyScreen = memo(function SteadyScreen({ screen: Screen }: { screen: ComponentType }) {
  useLanguage();
  return <Screen />;
});

export function Root({ screens: given = {}, mac = false }: { screens?: ViewScreens; mac?: boolean }) {
  const screens = { ...DEFAULT_SCREENS, ...given };
  useLanguage();
  const services = useServices();
  const { desktop, site, siteLayer, session: sessionStore } = services;
  const session = useSession(sessionStore);
  const { toast, showToast, dismissToast } = useToast();
  // The account the host is signed in to, as the session follows it (accepted into the workspace or not):
  // the host keeps the favourites of each account apart, and answers with this one's.
  const hostAccount = session.user ? session.user.id || session.user.email.toLowerCase() : null;
  const workspace = useWorkspace(desktop, hostAccount);
  const { overview, overviewRef, setOverview, store, loading, loadError, refreshCounter, savePreferences } = workspace;
  const gate = useAccountGate({ session, sessionStore, inHost: desktop.inHost, showToast });
  const { account } = gate;
  const experience = useExperience();
  const { reducedMotion, updateExperience } = experience;
  // The workspace's saved theme is in force only while the workspace shows; the landing keeps its own, and
  // what is chosen there is saved as the workspace's, as the workspace's own toggle saves it.
  const saveThemeChoice = useCallback(
    (chosen: ThemePreference) => void savePreferences({ theme: chosen }).catch((failure: unknown) => showToast(String(failure), true)),
    [savePreferences, showToast],
  );
  const theme = useTheme(account ? overview?.preferences.theme : undefined, overview ? saveThemeChoice : undefined);
  const place = usePlace();
  const { view, subTabs, detailItem, mainRef } = place;

  const [quickSearch, setQuickSearch] = useState(false);
  const [queueOpen, setQueueOpen] = useState(false);
  const [peek, setPeek] = useState<Peek | null>(null);
  const [cheers, setCheers] = useState(0);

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
    workspaceLoading: loading,
    restarted: pageRestart.restarted,
    onInstalled: () => {
      workspace.refreshed();
      setCheers((n) => n + 1);
    },
    onRefreshed: workspace.refreshed,
  });

  const selection = useItemSelection({
    desktop,
    replaceInPage: catalog.replaceItem,
    showToast,
    onInspected: () => updateExperience({ inspected: true }),
  });
  const openItem = selection.openItem;
  const [sheetTargets, setSheetTargets] = useTargets(overview, selection.selected?.id, "sheet.targets");
  const [detailTargets, setDetailTargets] = useTargets(overview, detailItem?.id, "detail.targets");
  const { band, follow: followScroll } = useScrollBand(view, detailItem === null);

  const startLoads = useCallback((chosen: ViewId) => startViewLoads(chosen, services), [services]);
  const { query: browseQuery, askAhead: askBrowseAhead } = catalog;
  // The link routing comes after the navigation it drives; the routes it holds are read at the click.
  const communityRoutes = useRef<CommunityRoutes>({ link: null, peopleRequest: null });
  const startSubTabLoads = useCallback(
    (target: ViewId, subTab: string) => {
      if (target !== view || detailItem) return;
      if (target === "library") askSubTabAhead({ query: browseQuery, askAhead: askBrowseAhead }, subTabs.library ?? "today", subTab);
      else if (target === "community") startCommunityLoads(subTab, services, communityRoutes.current);
    },
    [view, detailItem, subTabs, browseQuery, askBrowseAhead, services],
  );
  const navigation = useNavigation({
    place,
    reducedMotion,
    updateExperience,
    enterCatalog: catalog.enter,
    openItem,
    sheetFocus: selection.focusBefore,
    setQuickSearch,
    shown: account !== null,
    shownPage: catalog.query.page,
    startLoads,
    startSubTabLoads,
  });
  const { navigate, switchTab, selectSubTab, openDetail, closeDetail, scrollTop } = navigation;
  usePageRestart({
    restarted: pageRestart.restarted,
    ready: account !== null && !loading,
    view,
    subTab: subTabs[view],
    detail: detailItem,
    detailTab: place.detailTab,
    sheet: selection.selected,
    queueOpen,
    browse: catalog.query,
    searchText: catalog.search,
    navigate,
    selectSubTab,
    openDetail,
    setDetailTab: place.setDetailTab,
    openItem,
    openQueue: () => setQueueOpen(true),
    searchBrowse: (query) => catalog.enter({}, query),
    item: desktop.item,
    showToast,
  });

  // The peek closes whenever the view, the query or the open item changes.
  useEffect(() => setPeek(null), [view, catalog.query, selection.selected, detailItem]);

  const toggleWorkspaceTheme = () => {
    if (!overviewRef.current) return;
    savePreferences({ theme: theme.effective === "dark" ? "light" : "dark" }).catch((failure: unknown) => showToast(String(failure), true));
  };
  const toggleFavorite = useShelfFavorites({ desktop, site, session, sessionStore, workspace, showToast });
  const installs = useInstallActions({ desktop, queue, overview: overviewRef, store, savePreferences, showToast });
  const records = useInstallRecords({ desktop, store, setOverview, showToast, onRemoved: queue.forgetInstall });
  const updates = useAppUpdates(desktop, queue.jobs, showToast);
  const links = useLinkRouting({ desktop, site, siteLayer, navigation, openTool: selection.openTool, showToast });
  communityRoutes.current = { link: links.communityLink?.target ?? null, peopleRequest: links.peopleRoute?.request ?? null };

  const signOut = () => {
    setQueueOpen(false);
    installs.closeDestination();
    dismissToast();
    gate.signOut(() => navigate("library"));
  };

  useShortcuts({
    active: account !== null,
    toggleQuickSearch: () => setQuickSearch((open) => !open),
    back: detailItem ? closeDetail : null,
    dismiss: () => {
      setPeek(null);
      setQuickSearch(false);
      openItem(null);
      setQueueOpen(false);
    },
  });

  const notificationPoller = useMemo(() => notificationPollerFor(site), [site]);
  const notificationAccount = gate.signedIn && session.user ? session.user.id || session.user.email.toLowerCase() : null;

  // The open queue sheet shows whether its servers can go to the chosen agents.
  const cartShown = queueOpen ? queue.cart.map((row) => row.item) : [];
  const configProblem = useConfigProblems(services.commands, desktop.inHost, [selection.selected, detailItem, installs.destinationItem, ...cartShown]);
  const installContext = { overview, desktop, queue, onManageAgents: () => navigate("agents"), showToast, configProblem };
  const detailInstall = (item: CatalogItem) => installInputsFor(item, { ...installContext, targets: detailTargets, onTargets: setDetailTargets });
  const readGuide = () => {
    place.setDetailTab("overview");
    scrollTop();
  };

  const subTab = useCallback((target: ViewId) => subTabs[target], [subTabs]);
  const openQueue = useCallback(() => setQueueOpen(true), []);
  const { setSetupOpen } = place;
  const openSetup = useCallback(() => setSetupOpen(true), [setSetupOpen]);
  const ops: RootOps = useSteady(
    {
      overview,
      view,
      settingsFocus: place.settingsFocus,
      refreshCounter,
      subTab,
      communityLink: links.communityLink,
      supportRoute: links.supportRoute,
      peopleRoute: links.peopleRoute,
      peek,
      favoritesPending: !workspace.favoritesReady,
      loading,
      queue,
      scanning: installs.scanning,
      cheers,
      motion: experience.motion,
      busyRecord: records.busyRecord,
      openSetup: desktop.inHost ? openSetup : undefined,
    },
    {
      navigate,
      switchTab,
      selectSubTab,
      openDetail,
      closeDetail,
      openItem,
      openTool: selection.openTool,
      openLink: links.openLink,
      setPeek,
      showToast,
      requireAccount: gate.requireAccount,
      requireVerified: gate.requireVerified,
      savePreferences,
      toggleFavorite,
      reload: workspace.reload,
      installItem: installs.installItem,
      openQueue,
      rescan: installs.rescan,
      setMotion: experience.setMotion,
      setInstallEnabled: records.setInstallEnabled,
      removeInstall: records.removeInstall,
    },
  );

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
        configProblem={configProblem}
      />
      <DestinationDialog
        item={installs.destinationItem}
        agents={(overview?.agents ?? []).filter((agent) => agent.detected)}
        configProblem={configProblem}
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
      <OpenInBrowserDialog address={links.linkConfirm} onClose={links.closeLinkConfirm} onConfirm={links.confirmLink} />
      <SignInDialog
        open={gate.gate !== null}
        reason={gate.gate?.reason}
        step={gate.gate?.step ?? "form"}
        onClose={gate.closeGate}
        onAccount={gate.acceptFromGate}
      />
      <UpdateOverlay client={updates} />
      <ClosingNotice desktop={desktop} initialInstalls={pageRestart.closingInstalls} />
      <ToastLayer toast={toast} onDismiss={() => dismissToast()} />
    </>
  );

  const setupShows = place.setupOpen && overview !== null && !loading && !loadError;
  const display = displayMode(view, detailItem !== null && !setupShows);
  const showViews = !loading && !loadError && !setupShows;
  const shownView = display.mode === "area" ? display.area : display.mode === "tabs" ? display.tab : null;
  // The first view is Browse: ready once its first catalog page (or its failure) is in, or once left.
  const firstViewReady = shownView !== "library" || catalog.shownQuery !== null || catalog.error !== "";
  const mounted = useMountedViews(account !== null, shownView, firstViewReady);

  // The splash leaves once the boot phase ends on the landing or the first workspace load has settled.
  const splash = <Splash ready={account ? !loading || loadError !== null : !gate.boot} />;

  // One fragment in every branch keeps the splash mounted while the page behind it changes.
  if (!account) {
    if (gate.boot) return <>{splash}</>;
    return (
      <>
        {splash}
        <Landing
          desktop={desktop}
          theme={theme.effective}
          onToggleTheme={theme.toggleOnLanding}
          // The first page is asked as soon as the sign-in answers, so that it arrives while the celebration
          // plays rather than after it and the workspace's first render.
          onSignedIn={() => catalog.askAhead()}
          onAccount={() => gate.acceptAccount()}
          onPreview={desktop.inHost ? undefined : gate.choosePreview}
        />
        <UpdateOverlay client={updates} />
        <ClosingNotice desktop={desktop} initialInstalls={pageRestart.closingInstalls} />
        <ToastLayer toast={toast} onDismiss={() => dismissToast()} />
      </>
    );
  }

  const { detailTab, setDetailTab } = place;
  const views = (Object.keys(VIEWS) as ViewId[]).filter(
    (id) => !["explore", "account", "settings"].includes(id) || overview !== null,
  );

  return (
    <>
      {splash}
    <RootContext.Provider value={ops}>
    <CatalogContext.Provider value={catalog}>
      <div className="workspace" data-quick-search={quickSearch ? "" : undefined} data-queue-open={queueOpen ? "" : undefined}>
        <Chrome
          display={display}
          crumb={
            detailItem
              ? {
                  name: detailItem.name,
                  owner: itemPictureName(detailItem),
                  from: pick(VIEWS[view].label),
                  install: crumbInstall({
                    item: detailItem,
                    inputs: detailInstall(detailItem),
                    panelVisible: place.detailInstallVisible,
                    onManageAgents: () => navigate("agents"),
                    onReadGuide: readGuide,
                  }),
                }
              : undefined
          }
          detail={detailItem ? { tabs: detailTabs(detailItem), current: detailTab, onSection: (section) => setDetailTab(section as DetailSection) } : undefined}
          currentSubTab={subTabs[view]}
          onHome={() => navigate("library")}
          onTab={switchTab}
          onCloseArea={navigation.closeArea}
          onBack={closeDetail}
          onSubTab={(subTab) => {
            if (view === "community" && (subTab === "people" || subTab === "messages")) {
              links.freshPeopleScreen();
              communityRoutes.current = { ...communityRoutes.current, peopleRequest: null };
            }
            selectSubTab(view, subTab);
          }}
          onSearch={() => setQuickSearch(true)}
          onQueue={() => setQueueOpen(true)}
          cartSize={queue.cart.length}
          jobs={queue.jobs}
          onOpenItem={openDetail}
          theme={theme.effective}
          canToggleTheme={overview !== null}
          onToggleTheme={toggleWorkspaceTheme}
          account={account}
          accountHandlers={accountMenuActions({ navigate, signOut, requireAccount: gate.requireAccount, requireVerified: gate.requireVerified })}
          desktop={desktop}
          mac={mac}
          scrolled={band.scrolled}
          condensed={band.condensed}
          reducedMotion={reducedMotion}
          updates={updates}
          notifications={{ poller: notificationPoller, account: notificationAccount, onOpen: links.openNotification }}
        />
        <main
          className="workspace-main"
          ref={mainRef}
          onScroll={(event) => {
            followScroll(event.currentTarget.scrollTop);
            setPeek(null);
          }}
        >
          <WorkspaceStatus workspace={workspace} desktop={desktop} viewsShown={showViews} showToast={showToast} />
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
              install={<InstallPanel {...detailInstall(detailItem)} item={detailItem} level={2} onReadGuide={readGuide} />}
              onInstallVisible={place.setDetailInstallVisible}
              onBack={closeDetail}
            />
          ) : null}
          {views.filter(mounted).map((id) => (
            <div key={id} className="view" data-view={id} hidden={!showViews || id !== shownView}>
              <SteadyScreen screen={screens[id]} />
            </div>
          ))}
        </main>
        {overlays}
        <Companion view={detailItem ? "detail" : view} cheers={cheers} />
      </div>
    </CatalogContext.Provider>
    </RootContext.Provider>
    </>
  );
}
