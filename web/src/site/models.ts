import type { UsageStats } from "../bridge/types";

export type SiteUser = {
  id: string;
  name: string;
  email: string;
  joined: string | number;
  emailVerified: boolean;
  locale: string;
};

export type Credits = {
  plan?: string | null;
  monthly?: number;
  wallet?: number;
  freeLeft?: number;
  total?: number;
  subscription?: unknown;
};

export type Me = {
  user: SiteUser | null;
  credits?: Credits;
  [key: string]: unknown;
};

export type FlowRequest = { kind: "signIn"; provider: "github" } | { kind: "page"; path: string };

/** One saved skill of the site shelf as site_shelf writes it; `id` is the skill's slug on the site. */
export type ShelfItem = {
  id: string;
  localId: string | null;
  at: number;
  title: string | null;
  description: string | null;
  kind: string | null;
  category: string | null;
  repo: string | null;
  stars: number | null;
  agents: string[];
  stats?: UsageStats;
};
