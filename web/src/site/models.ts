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
  monthly?: number | null;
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

/** A topic the account opened, as site_my_topics writes it; `at` is the site's own time text. */
export type MyTopic = {
  id: string;
  channel: string;
  title: string;
  body: string;
  skill: string | null;
  replies: number;
  votes: number;
  voted: boolean;
  solved: string | null;
  locked: boolean;
  author: { id: string | null; name: string };
  mine: boolean;
  at: string;
  last: string;
};

/** A comment the account wrote, as site_my_comments writes it; `place` says where, `at` is the site's own text. */
export type MyComment = {
  id: string;
  place: { kind: "skill" | "topic" | "product"; id: string };
  target: string;
  parent: string | null;
  kind: string;
  text: string;
  at: string;
  author: string;
  product: string | null;
  votes: number;
  voted: boolean;
};

/** A repository the account submitted as a free skill; `at` is the site's time stamp, passed through. */
export type MySubmission = { repo: string; note: string; agents: string[]; status: string; at: number };

/** A paid skill the account owns on the marketplace. */
export type MyProduct = {
  id: string;
  title: string;
  summary: string;
  agents: string[];
  price: number;
  kind: string;
  category: string | null;
  status: string;
  featured: boolean;
  note: string | null;
  updatedAt: number;
  sales: number;
  sales30: number;
  earned: number;
  saves: number;
  views: number;
  attempts: number;
  downloads: number;
  coverUrl: string | null;
};

/** What the account published, as site_my_products writes it. */
export type MyWork = { submissions: MySubmission[]; products: MyProduct[]; productsNeedVerification: boolean };
