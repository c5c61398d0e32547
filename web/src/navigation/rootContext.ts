import { createContext, useContext } from "react";
import type { CatalogItem, CatalogQuery, Installed, Overview, Preferences } from "../bridge/types";
import type { ViewId } from "./views";
import type { CommunityLink } from "./communityLinks";
import type { CatalogState } from "./useCatalogQuery";
import type { Queue } from "../queue/useQueue";
import type { Peek } from "./peek";
import type { SupportRoute } from "./supportRoute";
import type { PeopleRequest } from "./peopleChannel";

/**
 * The operations the root hands to every screen; screens report back only through them. The root keeps the object
 * while none of its values changes, so a screen is drawn again only when something it can read did.
 */
export type RootOps = {
  overview: Overview | null;
  view: ViewId;
  /** The settings section a navigation alias asked for, or none. */
  settingsFocus: string | null;
  /** Advances after every successful workspace load, so catalog screens query again. */
  refreshCounter: number;
  subTab: (view: ViewId) => string | undefined;
  navigate: (view: string, query?: Partial<CatalogQuery>) => void;
  switchTab: (tab: ViewId) => void;
  selectSubTab: (view: ViewId, subTab: string) => void;
  openDetail: (item: CatalogItem) => void;
  closeDetail: () => void;
  /** Opens an item in the item sheet (none closes it). */
  openItem: (item: CatalogItem | null) => void;
  /** Opens a catalog item named by a key from a link or a notification. */
  openTool: (key: string) => Promise<void>;
  /** The last community route a link asked for; `n` grows with every request, so the same link opens again. */
  communityLink: { n: number; target: CommunityLink } | null;
  /** The support ticket (or area) a link last asked to open. */
  supportRoute: SupportRoute | null;
  /** The last request of the people channel (none once the tray asked for the screen afresh); `n` grows with every change. */
  peopleRoute: { n: number; request: PeopleRequest | null } | null;
  /** Opens an address: support and community links in their areas, site pages in the site window, anything else after a confirmation. */
  openLink: (address: string) => void;
  /** The quick peek shown beside a card, and its setter (none closes it). */
  peek: Peek | null;
  setPeek: (peek: Peek | null) => void;
  showToast: (text: string, error?: boolean) => void;
  requireAccount: (reason: string) => Promise<boolean>;
  requireVerified: (reason: string) => Promise<boolean>;
  savePreferences: (patch: Partial<Preferences>) => Promise<Preferences>;
  toggleFavorite: (id: string) => Promise<void>;
  /** The overview's favourites are not yet those of the account shown (just signed in or switched). */
  favoritesPending?: boolean;
  reload: () => Promise<void>;
  /** The workspace's first load or a reload is running. */
  loading: boolean;
  /** The install cart and jobs. */
  queue: Queue;
  /** Installs to the default destination, or asks for one first. */
  installItem: (item: CatalogItem) => void;
  openQueue: () => void;
  /** Reloads the workspace so newly installed agents show up; reports the outcome as a toast. */
  rescan: () => Promise<void>;
  scanning: boolean;
  /** Grows with every finished install; the companion cheers. */
  cheers: number;
  /** The motion choice of the experience record, and its setter (fails when the record cannot be written). */
  motion: "full" | "reduced";
  setMotion: (motion: "full" | "reduced") => Promise<void>;
  /** The install record being turned on, off or removed, if any. */
  busyRecord: string | null;
  setInstallEnabled: (record: Installed, enabled: boolean) => Promise<Installed>;
  removeInstall: (record: Installed) => Promise<void>;
  /** Opens the setup guide; only in the desktop application. */
  openSetup?: () => void;
};

export const RootContext = createContext<RootOps | null>(null);

export function useRoot(): RootOps {
  const ops = useContext(RootContext);
  if (!ops) throw new Error("useRoot outside the workspace");
  return ops;
}

/** Browse's query, its answer and the checked items, apart from the root's operations: a query typed into Browse draws only what reads it. */
export const CatalogContext = createContext<CatalogState | null>(null);

export function useCatalog(): CatalogState {
  const catalog = useContext(CatalogContext);
  if (!catalog) throw new Error("useCatalog outside the workspace");
  return catalog;
}
