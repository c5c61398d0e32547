import { desktopOnlyText } from "./commands";
import { invokeInPageLanguage } from "../i18n/backendTexts";
import { host as defaultHost, type HostBridge } from "../bridge/bridge";
import type { CatalogItem, UsageStats } from "../bridge/types";

/** An agent whose command-line tool could read a project. */
export type FinderAgent = {
  id: string;
  name: string;
  /** Its command can run without a terminal. */
  ready: boolean;
  /** It can continue its last session. */
  resume: boolean;
  /** Its command exists. */
  installed: boolean;
  /** The permission arguments its run passes (none for droid); null for an agent the finder never runs. */
  access: string[] | null;
};

export type TermType = "any" | "skill" | "mcp";

export type Term = { q: string; type: TermType; why?: string };

export type Inspection = { needs: Term[]; notice: string };

export type MatchedNeed = { q: string; type: string; why?: string; partial?: boolean; count?: number };

export type Suggestion = {
  source?: string | null;
  id?: string | null;
  slug?: string | null;
  title: string;
  description?: string | null;
  summary?: string | null;
  repo?: string | null;
  type: string;
  power?: number | null;
  price?: number | null;
  setup?: string[] | null;
  stats?: UsageStats | null;
  fits: number[];
  item?: CatalogItem | null;
};

export type LookupResult = { needs: MatchedNeed[]; items: Suggestion[] };

export type LookupRequest = { folder: string; agent: string | null; needs: { q: string; type: TermType }[] };

export type LookupAnswer = { status: "ok"; result: LookupResult } | { status: "rate_limited"; seconds: number } | { status: string };

export type InspectRequest = { folder: string; agent: string | null; resume: boolean; useSkill: boolean };

/** The four commands of the skill finder; outside the desktop host each fails with the desktop-only text. */
export function finderCommands(host: HostBridge | null) {
  const call = <T>(name: string, args: Record<string, unknown> = {}): Promise<T> =>
    host ? invokeInPageLanguage<T>(host, name, args) : Promise.reject(desktopOnlyText());
  return {
    agents: () => call<FinderAgent[]>("find_agents"),
    /** The chosen folder, or nothing when the picker was dismissed. */
    pickFolder: () => call<string | null>("find_pick_folder"),
    inspect: (request: InspectRequest) => call<Inspection>("find_inspect", request),
    lookup: (request: LookupRequest) => call<LookupAnswer>("find_lookup", request),
  };
}

export type FinderCommands = ReturnType<typeof finderCommands>;

export const finder: FinderCommands = finderCommands(defaultHost);
