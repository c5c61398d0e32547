import { render, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { BenchmarkView } from "../benchmark/BenchmarkView";
import { CollectionsView } from "../collections/CollectionsView";
import { SettingsScreen } from "../settings/SettingsPage";
import { ServicesProvider, type Services } from "../services";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { startViewLoads } from "./viewLoads";

const emptyPage = { items: [], total: 0, page: 0, pageSize: 60 };

function host() {
  return hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada, credits: { total: 10 } }),
    get_item: () => undefined,
    query_catalog: () => emptyPage,
    site_bundles: () => ({ items: [], total: 0 }),
    read_benchmark: () => ({ items: [], total: 0, page: 1 }),
    benchmark_market: () => null,
    site_benchmark_summary: () => ({ totals: { reports: 0 } }),
    reports_summary: () => ({ overall: { reports: 0 }, agents: [], skills: [] }),
    agent_health: () => [],
    report_setup: () => ({ collect: null, off: [], agents: [] }),
    get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
    site_people_settings: () => ({ verified: true, notify_app: 0, notify_mail: 0, show_activity: 0 }),
    site_people_blocks: () => ({ items: [], next: null }),
    app_update_info: () => ({ supported: false, reason: "dev", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }),
  });
}

const calls = (invoke: ReturnType<typeof vi.fn>, name: string) => invoke.mock.calls.filter(([called]) => called === name).length;

const early = [
  ["explore", CollectionsView, ["query_catalog", "get_item", "site_bundles"]],
  ["benchmark", BenchmarkView, ["read_benchmark", "benchmark_market", "site_benchmark_summary", "reports_summary"]],
  ["settings", SettingsScreen, ["site_people_settings", "agent_health", "reports_summary", "report_setup", "get_measurement_status"]],
] as const;

describe("requests sent when a tab is chosen", () => {
  // A large view renders for a while: its early requests may have been answered before it mounts.
  it.each(early.flatMap(([view, Screen, names]) => [
    [view, "still running", Screen, names, false],
    [view, "answered", Screen, names, true],
  ] as const))("%s: leave before the view renders, and the view, mounting with them %s, asks none of them again", async (view, _, Screen, names, answered) => {
    const { services, invoke } = host();
    await services.session!.refresh();
    startViewLoads(view, services as Services);
    for (const name of names) expect(calls(invoke, name)).toBeGreaterThan(0);
    const before = Object.fromEntries(names.map((name) => [name, calls(invoke, name)]));
    if (answered) await new Promise((resolve) => setTimeout(resolve, 0));
    const root = { view, overview: overviewFixture({ total: 12 }), navigate: vi.fn(), selectSubTab: vi.fn(), openItem: vi.fn(), openLink: vi.fn(), queue: { jobs: [], addToCart: vi.fn() } } as unknown as RootOps;
    render(
      <ServicesProvider services={services}>
        <RootContext.Provider value={root}>
          <Screen />
        </RootContext.Provider>
      </ServicesProvider>,
    );
    await waitFor(() => expect(document.querySelector("[aria-busy='true']")).toBeNull());
    for (const name of names) expect(calls(invoke, name)).toBe(before[name]);
  });

  it("sends nothing for a view without early requests", () => {
    const { services, invoke } = host();
    startViewLoads("library", services as Services);
    expect(invoke).not.toHaveBeenCalled();
  });
});
