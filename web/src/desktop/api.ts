import { invokeInPageLanguage } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { BUILT_IN_PICKS } from "../picks/picks";
import { SITE_URL } from "../config/site";
import { host as defaultHost, type HostBridge } from "../bridge/bridge";
import { BrowserPreview, type Fetcher } from "./preview";
import type {
  CatalogItem,
  CatalogPage,
  CatalogQuery,
  Envelope,
  Installed,
  Overview,
  Preferences,
  Progress,
  Release,
  SetAside,
  WindowAction,
} from "../bridge/types";

export type UpdateInfo = {
  supported: boolean;
  reason: string | null;
  current: string;
  auto: boolean;
  lastChecked: number | null;
  attempts: { version: string; from: string; at: number; notes: string }[];
  ready: Release | null;
  justUpdated: unknown;
};

/**
 * An install a page before this one asked for, whose process ended before the answer came: the application ran
 * it on, and the window hands its answer to the page that came after, once it has one, under the ticket the page
 * gave the call.
 */
export type UnheardInstall = { ticket: string; answer?: { ok: boolean; value?: Installed; error?: unknown } };

export interface DesktopApi {
  readonly inHost: boolean;
  overview(): Promise<Overview>;
  query(query: CatalogQuery): Promise<CatalogPage>;
  item(id: string): Promise<CatalogItem | undefined>;
  resolveItem(item: CatalogItem): Promise<CatalogItem>;
  /**
   * `ticket` names this call for good: should the page end before the answer, the window hands the answer to the
   * page it starts in its place under that name.
   */
  install(id: string, agentId: string, ticket?: string): Promise<Installed>;
  remove(id: string): Promise<unknown>;
  setEnabled(id: string, enabled: boolean): Promise<Installed>;
  /** Sets aside the interrupted change that keeps every change waiting, where that is its way out. */
  setAsideInterruptedChange(): Promise<SetAside>;
  favorite(id: string): Promise<string[]>;
  addFavorites(ids: string[]): Promise<string[]>;
  /** Saves a text file in the user's download folder under a free name; answers the path written. */
  saveDownload(name: string, text: string): Promise<string>;
  preferences(preferences: Preferences): Promise<Preferences>;
  source(id: string, section: string, path?: string, revision?: string, page?: number, refresh?: boolean): Promise<Envelope>;
  openDocument(url: string): Promise<void>;
  openSource(id: string): Promise<void>;
  openSite(page: string): Promise<void>;
  openFolder(id: string): Promise<void>;
  onProgress(handler: (progress: Progress) => void): Promise<() => void>;
  /** The installs pages before this one asked for and did not hear the answer of, each answer until it is taken. */
  unheardInstalls(): Promise<UnheardInstall[]>;
  /** Each answer of such an install, as it comes. */
  onUnheardInstall(handler: (install: UnheardInstall) => void): Promise<() => void>;
  /** This page keeps the end of the install under `ticket`: the window forgets its answer, and no later page hears it. */
  unheardInstallTaken(ticket: string): Promise<void>;
  /** The window waits to close until this many installs end; zero when the close is called off. */
  onWindowClosing(handler: (installs: number) => void): Promise<() => void>;
  window(action: WindowAction): Promise<void>;
  benchmark(query: unknown): Promise<unknown>;
  community(query: unknown): Promise<unknown>;
  communityComments(topic: string | null): Promise<unknown>;
  appUpdate: {
    info(): Promise<UpdateInfo>;
    check(): Promise<Release | null>;
    download(): Promise<Release>;
    install(): Promise<void>;
    setAuto(enabled: boolean): Promise<boolean>;
    onProgress(handler: (payload: { version: string; downloaded: number; total: number }) => void): Promise<() => void>;
  };
}

/** An https link without user information, normalised; anything else is refused before any command. */
export function checkDocumentLink(url: string): string {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    throw bilingual("Invalid source link.", "Geçersiz kaynak bağlantısı.");
  }
  if (parsed.protocol !== "https:" || parsed.username || parsed.password) {
    throw bilingual("Invalid source link.", "Geçersiz kaynak bağlantısı.");
  }
  return parsed.href;
}

/** The window's list as this page can use it: entries of another shape are left out. */
export function readUnheardInstalls(value: unknown): UnheardInstall[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry: unknown) => {
    const { ticket, answer } = (entry !== null && typeof entry === "object" ? entry : {}) as Record<string, unknown>;
    if (typeof ticket !== "string" || ticket === "") return [];
    const given = (answer !== null && typeof answer === "object" ? answer : null) as { ok?: unknown; value?: unknown; error?: unknown } | null;
    if (given?.ok === true && given.value !== null && typeof given.value === "object") return [{ ticket, answer: { ok: true, value: given.value as Installed } }];
    if (given?.ok === false) return [{ ticket, answer: { ok: false, error: given.error } }];
    return answer === undefined ? [{ ticket }] : [];
  });
}

function noBridge(): Promise<never> {
  return Promise.reject(bilingual("This needs the desktop app.", "Bunun için masaüstü uygulaması gerekir."));
}

function openTab(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}

export function createHostApi(host: HostBridge): DesktopApi {
  const call = <T>(name: string, args: Record<string, unknown> = {}, ticket?: string) => invokeInPageLanguage<T>(host, name, args, ticket);
  return {
    inHost: true,
    overview: () => call("overview"),
    query: (query) => call("query_catalog", { query }),
    item: (id) => call("get_item", { id }),
    resolveItem: (item) => call("resolve_catalog_item", { id: item.id }),
    install: (id, agentId, ticket) => call("install_item", { id, agentId }, ticket),
    remove: (id) => call("remove_item", { id }),
    setEnabled: (id, enabled) => call("set_install_enabled", { id, enabled }),
    setAsideInterruptedChange: () => call("set_aside_interrupted_change"),
    favorite: (id) => call("toggle_favorite", { id }),
    addFavorites: (ids) => call("add_favorites", { ids }),
    saveDownload: (name, text) => call("save_download", { name, text }),
    preferences: (preferences) => call("save_preferences", { preferences }),
    source: (id, section, path = "", revision = "", page = 1, refresh = false) =>
      call("source_read", { id, section, path, revision, page, refresh }),
    openDocument: async (url) => {
      await call("open_document_link", { url: checkDocumentLink(url) });
    },
    openSource: async (id) => {
      await call("open_source", { id });
    },
    openSite: async (page) => {
      await call("open_source", { id: page === "home" ? "website" : `website:${page}` });
    },
    openFolder: async (id) => {
      await call("open_folder", { id });
    },
    onProgress: (handler) => host.listen("install-progress", (payload) => handler(payload as Progress)),
    unheardInstalls: async () => readUnheardInstalls(await call<unknown>("window_unheard_installs")),
    onUnheardInstall: (handler) =>
      host.listen("unheard-install", (payload) => readUnheardInstalls([payload]).forEach(handler)),
    unheardInstallTaken: async (ticket) => {
      await call("window_unheard_install_taken", { ticket });
    },
    onWindowClosing: (handler) =>
      host.listen("window-closing", (payload) => handler(Number((payload as { installs?: unknown }).installs) || 0)),
    window: async (action) => {
      const command = {
        close: "window_close",
        minimize: "window_minimize",
        maximize: "window_toggle_maximize",
        drag: "window_start_drag",
        keepOpen: "window_keep_open",
      }[action];
      await call(command);
    },
    benchmark: (query) => call("read_benchmark", { query }),
    community: (query) => call("read_community", { query }),
    communityComments: (topic) => call("read_community_comments", { topic }),
    appUpdate: {
      info: () => call("app_update_info"),
      check: () => call("app_update_check"),
      download: () => call("app_update_download"),
      install: () => call("app_update_install"),
      setAuto: (enabled) => call("app_update_set_auto", { enabled }),
      onProgress: (handler) =>
        host.listen("app-update-progress", (payload) =>
          handler(payload as { version: string; downloaded: number; total: number }),
        ),
    },
  };
}

export function createPreviewApi(preview: BrowserPreview): DesktopApi {
  const nothing = async () => () => {};
  return {
    inHost: false,
    overview: () => preview.overview(),
    query: (query) => preview.query(query),
    item: (id) => preview.item(id),
    resolveItem: async (item) => item,
    install: noBridge,
    remove: noBridge,
    setEnabled: noBridge,
    setAsideInterruptedChange: noBridge,
    favorite: (id) => preview.toggleFavorite(id),
    addFavorites: async (ids) => {
      let favorites = (await preview.overview()).favorites;
      for (const id of ids) if (!favorites.includes(id)) favorites = await preview.toggleFavorite(id);
      return favorites;
    },
    saveDownload: noBridge,
    preferences: (preferences) => preview.savePreferences(preferences),
    source: (id, section, path = "") => preview.source(id, section, path),
    openDocument: async (url) => openTab(checkDocumentLink(url)),
    openSource: async (id) => {
      if (id === "website") return openTab(SITE_URL);
      const item = await preview.item(id);
      if (!item) throw "Catalog entry was not found.";
      openTab(checkDocumentLink(item.source));
    },
    openSite: async (page) => openTab(page === "home" ? SITE_URL : `${SITE_URL}/${page}`),
    openFolder: noBridge,
    onProgress: nothing,
    unheardInstalls: async () => [],
    onUnheardInstall: nothing,
    unheardInstallTaken: async () => {},
    onWindowClosing: nothing,
    window: async () => {},
    benchmark: noBridge,
    community: noBridge,
    communityComments: noBridge,
    appUpdate: {
      info: noBridge,
      check: noBridge,
      download: noBridge,
      install: noBridge,
      setAuto: noBridge,
      onProgress: nothing,
    },
  };
}

const browserFetch: Fetcher = (url) => fetch(url);

export const desktop: DesktopApi = defaultHost
  ? createHostApi(defaultHost)
  : createPreviewApi(new BrowserPreview(browserFetch, BUILT_IN_PICKS.items));
