import { render, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { BenchmarkView } from "../benchmark/BenchmarkView";
import { CollectionsView } from "../collections/CollectionsView";
import { ServicesProvider, type Services } from "../services";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { RootContext, type RootOps } from "./rootContext";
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
  });
}

const calls = (invoke: ReturnType<typeof vi.fn>, name: string) => invoke.mock.calls.filter(([called]) => called === name).length;

describe("requests sent when a tab is chosen", () => {
  it.each([
    ["explore", CollectionsView, ["query_catalog", "get_item", "site_bundles"]],
    ["benchmark", BenchmarkView, ["read_benchmark", "benchmark_market", "site_benchmark_summary", "reports_summary"]],
  ] as const)("%s: leave before the view renders, and the view asks none of them again", async (view, Screen, names) => {
    const { services, invoke } = host();
    startViewLoads(view, services as Services);
    for (const name of names) expect(calls(invoke, name)).toBeGreaterThan(0);
    const before = Object.fromEntries(names.map((name) => [name, calls(invoke, name)]));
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
