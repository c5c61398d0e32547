/** Shapes of the desktop commands' answers, as the front end reads them. */

export type ItemType = "skill" | "mcp";

export type Recipe = {
  kind?: string;
  repo?: string;
  revision?: string;
  directory?: string;
  folder?: string;
  provider?: string;
  owner?: string;
  slug?: string;
  config?: { type?: string; url?: string; command?: string; args?: string[] };
};

export type LocalizedText = { en?: string; tr?: string };

/** One language's explanation of a staff pick. */
export type PickPlain = { what: string; use: string; does: string[]; ask: string };

/** One official setup step of a staff pick; `agent` is an agent id or "project". */
export type SetupStep = { agent: string; name: string; command: string; note: LocalizedText };

export type PickInfo = {
  id: string;
  label: LocalizedText;
  skills: number | null;
  agents: string[];
  summary: LocalizedText;
  pitch: LocalizedText;
  about: { en: PickPlain; tr: PickPlain };
  setup: SetupStep[];
};

export type UsageStats = {
  downloads?: number;
  installs?: number;
  uninstalls?: number;
  liked?: number;
  disliked?: number;
};

export type CatalogItem = {
  id: string;
  name: string;
  description: string;
  type: ItemType;
  author: string;
  repo: string;
  source: string;
  tags: string[];
  install?: Recipe | null;
  featured: boolean;
  license?: string | null;
  category: string;
  stars?: number;
  stats?: UsageStats;
  pick?: PickInfo;
};

export type Agent = {
  id: string;
  name: string;
  detected: boolean;
  evidence: string;
  skillCount: number;
  root: string;
  skills: string;
  config: string;
  binary: string | null;
  command: string;
};

export type Installed = {
  id: string;
  itemId: string;
  agentId: string;
  name?: string;
  type?: ItemType;
  verified?: boolean;
  disabled?: boolean;
  [key: string]: unknown;
};

export type Preferences = {
  theme: "dark" | "light" | "system";
  layout: "grid" | "list";
  target: string;
};

export type Overview = {
  total: number;
  skills: number;
  mcp: number;
  installable: number;
  generatedAt: string;
  source: string;
  agents: Agent[];
  installed: Installed[];
  history: unknown[];
  favorites: string[];
  preferences: Preferences;
  featured: CatalogItem[];
  authors: [string, number][];
  categories: [string, number][];
  tags: [string, number][];
  backups: number;
  stateDir: string;
  recoveryWarning?: string;
  /** Setting the interrupted change aside is the way out of the warning: no removal reaches it. */
  recoverySetAside?: boolean;
  /**
   * The variable setting ("CODEX_HOME=/folder") to start the application with, which settles a change made while the agent's
   * folder was elsewhere; setting the change aside is then the last way.
   */
  recoveryStartWith?: string;
  /** What interrupted changes left that the person may remove (an empty folder at a skill's name). */
  recoveryNotes?: string[];
};

/** What setting an interrupted change aside did: where its record is kept, whether it read, what it names that is left. */
export type SetAside = { record: string; read: boolean; left: string[] };

export type CatalogQuery = {
  search: string;
  kind: string;
  category: string;
  author: string;
  tag: string;
  onlyReady: boolean;
  favoritesOnly: boolean;
  sort: string;
  page: number;
  pageSize: number;
};

export type CatalogPage = {
  items: CatalogItem[];
  total: number;
  page: number;
  pageSize: number;
  hasMore?: boolean;
  totalCapped?: boolean;
  origin?: "live" | "offline" | "local";
  /** Live answers: each item's place in the site's order, null for a staff pick that leads the first page unplaced. */
  places?: (number | null)[];
};

export type Envelope = {
  data: unknown;
  fetchedAt: number;
  stale: boolean;
  warning: string | null;
};

export type Progress = {
  agentId: string;
  itemId: string;
  stage: "prepare" | "download" | "extract" | "write" | "done";
  message: string;
  bytes: number;
  total: number | null;
};

export type Release = { version: string; notes: string; date: string };

export type WindowAction = "close" | "minimize" | "maximize" | "drag" | "keepOpen";
