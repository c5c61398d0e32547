import { host as defaultHost, type HostBridge } from "../bridge/bridge";
import type { SiteUser } from "./models";
import { SiteFailure, toSiteError } from "./errors";

export const SESSION_EVENT = "site-session";
export const FLOW_EVENT = "site-flow";

export type SiteMode = "native" | "unavailable";
/** `pending`: a saved sign-in still waits for the keyring; signed out until a later "site-session" brings it. */
export type SessionEvent = { signedIn: boolean; user?: SiteUser | null; protected?: boolean; keyring?: boolean; pending?: boolean };
export type FlowEvent = {
  id: string;
  flow: string;
  status: "completed" | "failed" | "blocked" | "cancelled" | "closed";
  code?: string;
  host?: string;
};

export type SiteCall = <T = unknown>(command: string, args?: Record<string, unknown>) => Promise<T>;

export interface SiteLayer {
  siteMode: SiteMode;
  siteCall: SiteCall;
  onSiteSession(listener: (event: SessionEvent) => void): () => void;
  onSiteFlow(listener: (event: FlowEvent) => void): () => void;
}

function withNulls(args: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(args).map(([key, value]) => [key, value === undefined ? null : value]));
}

export function createSiteLayer(host: HostBridge | null): SiteLayer {
  const subscribe = <T>(event: string, listener: (payload: T) => void): (() => void) => {
    if (!host) return () => {};
    let stopped = false;
    let stop: (() => void) | undefined;
    host.listen(event, (payload) => listener(payload as T)).then(
      (unlisten) => {
        if (stopped) unlisten();
        else stop = unlisten;
      },
      () => undefined,
    );
    return () => {
      stopped = true;
      stop?.();
    };
  };
  return {
    siteMode: host ? "native" : "unavailable",
    siteCall: async <T>(command: string, args: Record<string, unknown> = {}) => {
      if (!host) throw new SiteFailure({ kind: "desktopOnly" });
      try {
        return (await host.invoke(command, withNulls(args))) as T;
      } catch (error) {
        throw new SiteFailure(toSiteError(error));
      }
    },
    onSiteSession: (listener) => subscribe(SESSION_EVENT, listener),
    onSiteFlow: (listener) => subscribe(FLOW_EVENT, listener),
  };
}

export const siteLayer = createSiteLayer(defaultHost);
export const { siteMode, siteCall, onSiteSession, onSiteFlow } = siteLayer;
