import { vi } from "vitest";
import { createHostApi, type DesktopApi } from "../desktop/api";
import { desktopCommands } from "../desktop/commands";
import { finderCommands } from "../desktop/finderCommands";
import type { HostBridge } from "../bridge/bridge";
import type { Overview } from "../bridge/types";
import { createSiteLayer, type SessionEvent } from "../site/call";
import { siteCommands } from "../site/commands";
import type { SiteUser } from "../site/models";
import { SessionStoreImpl } from "../site/session";
import { siteWrappers } from "../site/wrappers";
import type { Services } from "../services";

export const ada: SiteUser = { id: "u1", name: "Ada", email: "ada@example.com", joined: 1, emailVerified: true, locale: "en" };

export function overviewFixture(overrides: Partial<Overview> = {}): Overview {
  return {
    total: 2,
    skills: 1,
    mcp: 1,
    installable: 2,
    generatedAt: "2026-01-01",
    source: "test",
    agents: [],
    installed: [],
    history: [],
    favorites: [],
    preferences: { theme: "system", layout: "grid", target: "" },
    featured: [],
    authors: [],
    categories: [],
    tags: [],
    backups: 0,
    stateDir: "/tmp/state",
    ...overrides,
  };
}

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A desktop host in memory: commands answer from the table (a thrown value is the command's
 * failure) and `emit` sends a host event to whoever listens.
 */
export function fakeHost(table: Record<string, Handler>) {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const invoke = vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
    const handler = table[name];
    if (!handler) throw `no fake for ${name}`;
    return handler(args);
  });
  const bridge: HostBridge = {
    invoke,
    listen: async (event, handler) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
  };
  const emit = (event: string, payload: unknown) => listeners.get(event)?.forEach((handler) => handler(payload));
  return { bridge, invoke, emit };
}

export function hostServices(table: Record<string, Handler>): { services: Partial<Services>; invoke: ReturnType<typeof vi.fn>; emit: (event: string, payload: unknown) => void } {
  const host = fakeHost(table);
  const layer = createSiteLayer(host.bridge);
  const site = siteCommands(layer.siteCall);
  const session = new SessionStoreImpl(site, (listener: (event: SessionEvent) => void) => layer.onSiteSession(listener));
  const desktop: DesktopApi = createHostApi(host.bridge);
  const commands = desktopCommands(host.bridge);
  const siteExtras = siteWrappers(layer.siteCall, layer.siteMode, () => session.snapshot().me);
  const finder = finderCommands(host.bridge);
  return { services: { desktop, site, siteLayer: layer, session, commands, siteExtras, finder }, invoke: host.invoke, emit: host.emit };
}
