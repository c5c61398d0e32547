import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { ChevronLeft, ChevronRight, Minus, Moon, Search, ShoppingBasket, Square, Sun, X } from "lucide-react";
import { Identicon } from "../ui/Identicon";
import { bilingual, LanguageStore, pick, useLanguage } from "../i18n/language";
import type { DesktopApi } from "../desktop/api";
import { AccountMenu, type AccountMenuHandlers, type AccountShown } from "../account/AccountMenu";
import { IconButton } from "../ui/Button";
import { Menu } from "../ui/Menu";
import { Tooltip } from "../ui/Tooltip";
import { KeyCap } from "../ui/labels";
import { Wordmark } from "./Wordmark";
import { backShortcut, commandShortcut, isMacPlatform } from "../lib/platform";
import { DETAIL_SECTION_LABEL, TAB_IDS, VIEWS, type DisplayMode, type SubTab, type ViewId } from "../navigation/views";
import type { InstallState } from "../item/installState";
import { CrumbInstallButton } from "./CrumbInstallButton";
import { fitTray, traySpace, TRAY_MORE_WIDTH } from "./tray";
import { DockFigure } from "./DockFigure";
import { condensedState } from "./band";
import type { CatalogItem } from "../bridge/types";
import type { InstallJob } from "../queue/model";
import { StatusIsland, useSeenJobs } from "../queue/StatusIsland";
import type { InstallStatus } from "../queue/status";
import type { AppUpdateClient } from "../settings/update/client";
import { offerOf } from "../settings/update/rules";
import { useUpdateState } from "../settings/update/useAppUpdate";
import { offerSummary, UpdateButton, UpdateOffer } from "../settings/update/UpdateOffer";
import { NotificationBell, type InboxTarget } from "../notifications/Inbox";
import type { NotificationPollerImpl } from "../notifications/poller";
import { useNotifications } from "../notifications/store";
import { unreadMarks, type UnreadMarks } from "./marks";

export type CrumbInstall = { state: InstallState; quiet: boolean; onAction: () => void };
export type Crumb = { name: string; owner: string; from: string; install?: CrumbInstall };

export type ChromeProps = {
  display: DisplayMode;
  crumb?: Crumb;
  currentSubTab: string | undefined;
  onHome: () => void;
  onTab: (tab: ViewId) => void;
  onCloseArea: () => void;
  onBack: () => void;
  onSubTab: (subTab: string) => void;
  onSearch: () => void;
  onQueue: () => void;
  cartSize: number;
  jobs: InstallJob[];
  onOpenItem: (item: CatalogItem) => void;
  /** The detail page's sections, shown in the tray while an item is open. */
  detail?: { tabs: SubTab[]; current: string; onSection: (section: string) => void };
  theme: "light" | "dark";
  canToggleTheme: boolean;
  onToggleTheme: () => void;
  account: AccountShown;
  accountHandlers: AccountMenuHandlers;
  desktop: DesktopApi;
  mac: boolean;
  scrolled: boolean;
  /** Scrolled down past the band's threshold. */
  condensed?: boolean;
  reducedMotion?: boolean;
  updates: AppUpdateClient;
  /** The bell: the page's notification poller, the signed-in account's key (none hides it) and where a notification leads. */
  notifications: { poller: NotificationPollerImpl; account: string | null; onOpen: (target: InboxTarget) => void };
};

export { isMacPlatform };

function dragProps(desktop: DesktopApi) {
  if (!desktop.inHost) return { "data-drag-region": "deep" };
  return {
    "data-drag-region": "deep",
    onMouseDown: (event: React.MouseEvent) => {
      if (event.button !== 0 || (event.target as HTMLElement).closest("button, a, input, [role=menu], [role=tab]")) return;
      if (event.detail === 2) void desktop.window("maximize");
      else void desktop.window("drag");
    },
  };
}

export function LanguageButton({ variant }: { variant: "chrome" | "landing" }) {
  const language = useLanguage();
  const other = language === "tr" ? "en" : "tr";
  const shown = language.toUpperCase();
  const action =
    variant === "landing"
      ? bilingual("Language: English. Switch to Turkish", "Dil: Türkçe. İngilizceye geç")
      : bilingual("Türkçeye geç", "Switch to English");
  // The name starts with the shown capitals so that a voice-control user can say what they see.
  const label = `${shown}, ${action}`;
  const button = (
    <button type="button" className="language-button" aria-label={label} onClick={() => LanguageStore.setLanguage(other)}>
      <span lang={variant === "chrome" ? other : undefined}>{shown}</span>
    </button>
  );
  return variant === "chrome" ? <Tooltip content={other === "tr" ? "Türkçe" : "English"}>{button}</Tooltip> : button;
}

export function ThemeButton({ theme, disabled, onToggle }: { theme: "light" | "dark"; disabled?: boolean; onToggle: () => void }) {
  useLanguage();
  const toLight = theme === "dark";
  return (
    <IconButton
      label={toLight ? bilingual("Switch to light theme", "Açık temaya geç") : bilingual("Switch to dark theme", "Koyu temaya geç")}
      icon={toLight ? <Sun size={16} strokeWidth={1.5} aria-hidden="true" /> : <Moon size={16} strokeWidth={1.5} aria-hidden="true" />}
      disabled={disabled}
      tooltip
      onClick={onToggle}
    />
  );
}

function Mark({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <span className="unread-mark" data-unread-mark="">
      <span className="ui-sr-only">{`, ${text}`}</span>
    </span>
  );
}

function Dock({
  display,
  crumb,
  onTab,
  onCloseArea,
  onBack,
  focusTray,
  marks,
}: Pick<ChromeProps, "display" | "crumb" | "onTab" | "onCloseArea" | "onBack"> & { focusTray: () => void; marks: UnreadMarks }) {
  const tabs = useRef<(HTMLButtonElement | null)[]>([]);
  const current = display.mode === "tabs" ? display.tab : null;
  const tabbable = current ?? TAB_IDS[0];
  if (display.mode === "deep") {
    return (
      <nav className="dock" data-face="crumb" aria-label={bilingual("Sections", "Bölümler")}>
        <Tooltip content={bilingual("Back", "Geri")} shortcut={backShortcut()}>
          <button type="button" className="dock-back" aria-label={bilingual("Back", "Geri")} aria-keyshortcuts="Alt+ArrowLeft" onClick={onBack}>
            <ChevronLeft size={16} strokeWidth={1.5} aria-hidden="true" />
          </button>
        </Tooltip>
        {crumb ? (
          <>
            <button type="button" className="dock-crumb-from" onClick={onBack}>
              {crumb.from}
            </button>
            <ChevronRight size={14} strokeWidth={1.5} aria-hidden="true" />
            <span className="dock-crumb-item" aria-current="page">
              <Identicon name={crumb.owner} size={20} />
              <span>{crumb.name}</span>
            </span>
            {crumb.install ? <CrumbInstallButton name={crumb.name} {...crumb.install} /> : null}
          </>
        ) : null}
      </nav>
    );
  }
  return (
    <nav className="dock" data-face="tabs" aria-label={bilingual("Sections", "Bölümler")}>
      {display.mode === "area" ? (
        <>
          <span className="dock-area" aria-current="page">
            {pick(VIEWS[display.area].label)}
          </span>
          <IconButton
            size="sm"
            label={bilingual(`Close ${pick(VIEWS[display.area].label)}`, `${pick(VIEWS[display.area].label)} kapat`)}
            tooltip
            icon={<X size={14} strokeWidth={1.5} aria-hidden="true" />}
            onClick={onCloseArea}
            data-dock-close=""
          />
          <span className="dock-separator" aria-hidden="true" />
        </>
      ) : null}
      {TAB_IDS.map((tab, index) => (
        <button
          key={tab}
          ref={(element) => {
            tabs.current[index] = element;
          }}
          type="button"
          className="dock-tab"
          data-dock-tab={tab}
          aria-current={tab === current ? "page" : undefined}
          tabIndex={tab === tabbable ? 0 : -1}
          onClick={() => onTab(tab)}
          onKeyDown={(event) => {
            const count = TAB_IDS.length;
            const move = (to: number) => {
              event.preventDefault();
              tabs.current[(to + count) % count]?.focus();
            };
            if (event.key === "ArrowRight") move(index + 1);
            else if (event.key === "ArrowLeft") move(index - 1);
            else if (event.key === "Home") move(0);
            else if (event.key === "End") move(count - 1);
            else if (event.key === "ArrowDown") {
              event.preventDefault();
              focusTray();
            }
          }}
        >
          {pick(VIEWS[tab].label)}
          <Mark text={marks.tabs[tab] ?? null} />
          {tab === current ? <span className="dock-indicator" aria-hidden="true" /> : null}
        </button>
      ))}
    </nav>
  );
}

type TraySection = { key: string; label: string; tabs: SubTab[]; deep: boolean };

function Tray({
  section,
  current,
  onSubTab,
  focusDock,
  trayRef,
  marks,
}: {
  marks: Record<string, string>;
  section: TraySection | null;
  current: string | undefined;
  onSubTab: (subTab: string) => void;
  focusDock: () => void;
  trayRef: React.MutableRefObject<HTMLDivElement | null>;
}) {
  const subTabs = section?.tabs ?? [];
  const view = section?.key;
  const measure = useRef<HTMLDivElement | null>(null);
  const [fit, setFit] = useState({ shown: subTabs.length, more: false });
  const language = useLanguage();

  useLayoutEffect(() => {
    const row = measure.current;
    if (!row) return;
    const update = () => {
      const widths = Array.from(row.children).map((child) => (child as HTMLElement).offsetWidth);
      setFit(fitTray(widths, traySpace(row.closest(".chrome")?.querySelector<HTMLElement>(".dock")?.offsetWidth ?? 880, section?.deep ?? false)));
    };
    update();
    const observer = typeof ResizeObserver !== "undefined" ? new ResizeObserver(update) : null;
    observer?.observe(row);
    return () => observer?.disconnect();
  }, [view, subTabs.length, language]);

  if (!view || subTabs.length === 0) return null;
  const sectionName = section!.label;
  const shownTabs = subTabs.slice(0, fit.shown);
  const hidden = subTabs.slice(fit.shown);
  const currentId = current ?? subTabs[0].id;
  const hiddenCurrent = hidden.find((tab) => tab.id === currentId);

  const onKey = (event: React.KeyboardEvent) => {
    const items = Array.from(trayRef.current?.querySelectorAll<HTMLElement>("[data-tray-item]") ?? []);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const move = (to: number) => {
      event.preventDefault();
      items[(to + items.length) % items.length]?.focus();
    };
    if (event.key === "ArrowRight") move(at + 1);
    else if (event.key === "ArrowLeft") move(at - 1);
    else if (event.key === "Home") move(0);
    else if (event.key === "End") move(items.length - 1);
    else if (event.key === "ArrowUp") {
      event.preventDefault();
      focusDock();
    }
  };

  return (
    <div className="tray" ref={trayRef} role="navigation" aria-label={bilingual(`${sectionName} views`, `${sectionName} görünümleri`)} onKeyDown={onKey}>
      <div className="tray-measure" ref={measure} aria-hidden="true">
        {subTabs.map((tab) => (
          <span key={tab.id} className="tray-item">
            {pick(tab.label)}
          </span>
        ))}
      </div>
      {shownTabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          className="tray-item"
          data-tray-item=""
          aria-current={tab.id === currentId ? "true" : undefined}
          tabIndex={tab.id === currentId ? 0 : -1}
          onClick={() => onSubTab(tab.id)}
        >
          {pick(tab.label)}
          <Mark text={marks[`${view}:${tab.id}`] ?? null} />
        </button>
      ))}
      {fit.more ? (
        <Menu
          label={bilingual("More views", "Diğer görünümler")}
          items={hidden.map((tab) => {
            const mark = marks[`${view}:${tab.id}`];
            return { id: tab.id, label: mark ? `${pick(tab.label)} •` : pick(tab.label), ariaLabel: mark ? `${pick(tab.label)}, ${mark}` : undefined, checked: tab.id === currentId, onSelect: () => onSubTab(tab.id) };
          })}
          trigger={
            <button
              type="button"
              className="tray-item tray-more"
              data-tray-item=""
              aria-current={hiddenCurrent ? "true" : undefined}
              tabIndex={hiddenCurrent ? 0 : -1}
              style={{ minWidth: TRAY_MORE_WIDTH }}
              // Reading the current view's name, the button does what that view's own tray item does,
              // as well as opening the menu: People pressed here leaves a profile for the directory.
              onClick={() => hiddenCurrent && onSubTab(hiddenCurrent.id)}
            >
              {hiddenCurrent ? pick(hiddenCurrent.label) : bilingual("More", "Daha fazla")}
            </button>
          }
        />
      ) : null}
    </div>
  );
}

export function Chrome(props: ChromeProps) {
  const { display, desktop } = props;
  const trayRef = useRef<HTMLDivElement | null>(null);
  const bandRef = useRef<HTMLElement | null>(null);
  const columnRef = useRef<HTMLDivElement | null>(null);
  const language = useLanguage();
  const { status, markFinishedSeen } = useSeenJobs(props.jobs);
  const offer = offerOf(useUpdateState(props.updates).state);
  const trayView: ViewId | null = display.mode === "tabs" ? display.tab : display.mode === "area" ? display.area : null;
  const mac = isMacPlatform();
  const marks = unreadMarks(useNotifications(props.notifications.poller));
  const focusTray = () => {
    const items = Array.from(trayRef.current?.querySelectorAll<HTMLElement>("[data-tray-item]") ?? []);
    (items.find((item) => item.getAttribute("aria-current") === "true") ?? items[0])?.focus();
  };
  const focusDock = () => {
    const band = bandRef.current;
    (band?.querySelector<HTMLElement>('.dock-tab[aria-current="page"]') ??
      band?.querySelector<HTMLElement>("[data-dock-close]") ??
      band?.querySelector<HTMLElement>(".dock-tab"))?.focus();
  };

  return (
    <header
      ref={bandRef}
      className="chrome"
      data-scrolled={props.scrolled ? "" : undefined}
      data-condensed={condensedState(status.kind !== "idle" || offer !== null, props.condensed ?? false)}
      {...dragProps(desktop)}
    >
      <div className="chrome-row">
        <button
          type="button"
          className="brand-button"
          aria-label={bilingual("QUV skills, go to Browse", "QUV skills, Göz at sayfasına git")}
          onClick={props.onHome}
        >
          <Wordmark />
        </button>
        <div className="dock-column" ref={columnRef}>
          <DockFigure
            columnRef={columnRef}
            reducedMotion={props.reducedMotion ?? false}
            watch={`${display.mode}:${display.mode === "tabs" ? display.tab : display.mode === "area" ? display.area : props.crumb?.name ?? ""}:${language}`}
          />
          <Dock display={display} crumb={props.crumb} onTab={props.onTab} onCloseArea={props.onCloseArea} onBack={props.onBack} focusTray={focusTray} marks={marks} />
          <Tray
            section={
              display.mode === "deep"
                ? props.detail
                  ? { key: "detail", label: pick(DETAIL_SECTION_LABEL), tabs: props.detail.tabs, deep: true }
                  : null
                : trayView
                  ? { key: trayView, label: pick(VIEWS[trayView].label), tabs: VIEWS[trayView].subTabs, deep: false }
                  : null
            }
            current={display.mode === "deep" ? props.detail?.current : props.currentSubTab}
            onSubTab={display.mode === "deep" ? (props.detail?.onSection ?? (() => undefined)) : props.onSubTab}
            focusDock={focusDock}
            trayRef={trayRef}
            marks={marks.tray}
          />
        </div>
        <StatusIsland
          status={status}
          onOpenQueue={props.onQueue}
          onOpenItem={props.onOpenItem}
          onSeen={markFinishedSeen}
          offer={
            offer ? (
              <>
                <span className="ui-sr-only" aria-live="polite">
                  {offerSummary(offer)}
                </span>
                <UpdateOffer client={props.updates} offer={offer} />
              </>
            ) : null
          }
        />
        <div className="utility-bar">
          <Tooltip content={bilingual("Search everywhere", "Her yerde ara")} shortcut={commandShortcut("K", mac)}>
            <button type="button" className="utility-search" aria-keyshortcuts="Meta+K Control+K" onClick={props.onSearch}>
              <Search size={16} strokeWidth={1.5} aria-hidden="true" />
              <span className="utility-search-label">{bilingual("Search", "Ara")}</span>
              <KeyCap>{commandShortcut("K", mac)}</KeyCap>
            </button>
          </Tooltip>
          <QueueButton size={props.cartSize} status={status} onClick={props.onQueue} />
          <ThemeButton theme={props.theme} disabled={!props.canToggleTheme} onToggle={props.onToggleTheme} />
          <LanguageButton variant="chrome" />
          {props.notifications.account ? (
            <NotificationBell poller={props.notifications.poller} account={props.notifications.account} onOpen={props.notifications.onOpen} />
          ) : null}
          <AccountMenu account={props.account} {...props.accountHandlers} unreadMessages={marks.dm} />
          <UpdateButton client={props.updates} />
          {desktop.inHost && !props.mac ? <WindowButtons desktop={desktop} /> : null}
        </div>
      </div>
    </header>
  );
}

function QueueButton({ size, status, onClick }: { size: number; status: InstallStatus; onClick: () => void }): ReactNode {
  const label =
    size === 0
      ? bilingual("Install queue", "Kurulum kuyruğu")
      : bilingual(`Install queue, ${size} ${size === 1 ? "tool" : "tools"}`, `Kurulum kuyruğu, ${size} araç`);
  return (
    <button type="button" className="utility-queue" aria-label={label} onClick={onClick}>
      {status.kind === "installing" ? (
        <svg className="queue-ring" viewBox="0 0 20 20" aria-hidden="true" data-indeterminate={status.percent === undefined ? "" : undefined}>
          <circle cx="10" cy="10" r="8" pathLength="100" className="queue-ring-track" />
          <circle cx="10" cy="10" r="8" pathLength="100" className="queue-ring-fill" strokeDasharray={`${status.percent ?? 25} 100`} />
        </svg>
      ) : (
        <ShoppingBasket size={16} strokeWidth={1.5} aria-hidden="true" />
      )}
      {size > 0 ? <span className="utility-badge" aria-hidden="true">{size}</span> : null}
    </button>
  );
}

function WindowButtons({ desktop }: { desktop: DesktopApi }) {
  return (
    <div className="window-buttons">
      <IconButton label={bilingual("Minimize window", "Pencereyi küçült")} icon={<Minus size={14} strokeWidth={1.5} aria-hidden="true" />} onClick={() => void desktop.window("minimize")} />
      <IconButton label={bilingual("Maximize window", "Pencereyi büyüt")} icon={<Square size={12} strokeWidth={1.5} aria-hidden="true" />} onClick={() => void desktop.window("maximize")} />
      <IconButton label={bilingual("Close window", "Pencereyi kapat")} icon={<X size={14} strokeWidth={1.5} aria-hidden="true" />} className="window-close" onClick={() => void desktop.window("close")} />
    </div>
  );
}
