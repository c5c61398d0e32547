import { pick } from "../i18n/language";
import { detailTabLabel, type DetailSection } from "../navigation/views";
import type { ReactNode } from "react";
import type { CatalogItem, Envelope } from "../bridge/types";

export type { DetailSection };

export type ReadSource = (id: string, section: string, path?: string, revision?: string, page?: number, refresh?: boolean) => Promise<Envelope>;

/** What the root hands the detail page of one item. */
export type DetailInputs = {
  item: CatalogItem;
  section: DetailSection;
  onSection: (section: DetailSection) => void;
  favorite: boolean;
  onFavorite: () => void;
  install?: ReactNode;
  onInstallVisible?: (visible: boolean) => void;
  onBack: () => void;
  readSource?: ReadSource;
  /** Live GitHub content is read (inside the desktop host). */
  liveSource?: boolean;
};

export type OverviewRecord = {
  repo?: string;
  root?: string;
  revision?: string;
  pinned?: boolean;
  description?: string;
  defaultBranch?: string;
  license?: string | null;
  url?: string;
};

export function sectionName(section: string): string {
  return pick(detailTabLabel(section));
}
