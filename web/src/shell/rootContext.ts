import { createContext, useContext } from "react";
import type { CatalogItem, CatalogQuery, Overview, Preferences } from "../desktop/types";
import type { ViewId } from "./views";

/** The operations the root hands to every screen; screens report back only through them. */
export type RootOps = {
  overview: Overview | null;
  view: ViewId;
  /** The settings section a navigation alias asked for, or none. */
  settingsFocus: string | null;
  /** The catalog query of the Browse view and the search text typed into it. */
  query: CatalogQuery;
  searchText: string;
  /** Advances after every successful workspace load, so catalog screens query again. */
  refreshCounter: number;
  subTab: (view: ViewId) => string | undefined;
  navigate: (view: string, query?: Partial<CatalogQuery>) => void;
  switchTab: (tab: ViewId) => void;
  selectSubTab: (view: ViewId, subTab: string) => void;
  openDetail: (item: CatalogItem) => void;
  closeDetail: () => void;
  showToast: (text: string, error?: boolean) => void;
  requireAccount: (reason: string) => Promise<boolean>;
  requireVerified: (reason: string) => Promise<boolean>;
  savePreferences: (patch: Partial<Preferences>) => Promise<Preferences>;
  toggleFavorite: (id: string) => Promise<void>;
  reload: () => Promise<void>;
};

export const RootContext = createContext<RootOps | null>(null);

export function useRoot(): RootOps {
  const ops = useContext(RootContext);
  if (!ops) throw new Error("useRoot outside the workspace");
  return ops;
}
