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
