import { act, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import type { SiteUser } from "../site/models";
import { ada, hostServices } from "./fakeServices";

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

/**
 * Renders a community screen over a fake host: signed in as Ada (or the given user, or signed out
 * with null), with root operations that record what the screen asked for.
 */
export async function mountCommunity(element: ReactNode, table: Table, options: { user?: SiteUser | null; subTab?: string; root?: Partial<RootOps> } = {}) {
  const user = options.user === undefined ? ada : options.user;
  const { services, invoke } = hostServices({
    site_session: () => ({ signedIn: user !== null, user }),
    site_me: () => (user ? { user } : null),
    ...table,
  });
  if (user) await services.session!.refresh();
  const root = {
    subTab: () => options.subTab ?? "communities",
    selectSubTab: vi.fn(),
    communityLink: null,
    openLink: vi.fn(),
    requireAccount: vi.fn(async () => false),
    requireVerified: vi.fn(async () => false),
    ...options.root,
  } as unknown as RootOps;
  const wrap = (inner: ReactNode) => (
    <ServicesProvider services={services}>
      <RootContext.Provider value={root}>{inner}</RootContext.Provider>
    </ServicesProvider>
  );
  const view = render(wrap(element));
  await act(() => vi.advanceTimersByTimeAsync(0));
  /** Renders another element in the same providers, keeping the state of what stays. */
  const rerender = (next: ReactNode) => view.rerender(wrap(next));
  return { invoke, root, services, view, rerender };
}

/** The arguments of every call of one command, in order. */
export function callsOf(invoke: ReturnType<typeof vi.fn>, name: string): Record<string, unknown>[] {
  return invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args as Record<string, unknown>);
}
