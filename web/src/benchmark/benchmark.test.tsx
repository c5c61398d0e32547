import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { hostServices } from "../test/fakeServices";
import { BenchmarkView } from "./BenchmarkView";
import * as host from "../test/host-answers/benchmark";
import { acceptedLink } from "./format";
import { agentColumns, fillDays, indexScale, normaliseSummary, rankRows, readRow, sortRows, spreadLabels, timeOf, type Row } from "./model";

const row = (id: string, power: number, scores: Record<string, number> = {}, extra: Partial<Row> = {}): Row => readRow({ id, title: id, href: `/k/${id}`, kind: "free", power, scores, ...extra })!;
const collator = new Intl.Collator("en-US");

describe("benchmark model", () => {
  it.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_000, 1_700_000_000_000],
    [0, null],
    [-5, null],
    ["soon", null],
  ])("reads the time %s", (at, expected) => {
    expect(timeOf(at)).toBe(expected);
  });

  it("ranks an unfiltered board by power and a filtered one in the site's order, 40 a page", () => {
    const board = [row("a", 50), row("b", 90), row("c", 50)];
    expect(rankRows(board, { search: "", agent: "", page: 1 }, []).map((r) => [r.id, r.rank])).toEqual([
      ["b", 1],
      ["a", 2],
      ["c", 3],
    ]);
    expect(rankRows(board, { search: "x", agent: "", page: 2 }, []).map((r) => [r.id, r.rank])).toEqual([
      ["a", 41],
      ["b", 42],
      ["c", 43],
    ]);
  });

  it("takes a missing source from the market row with the same id", () => {
    const [ranked] = rankRows([row("a", 1)], { search: "", agent: "", page: 1 }, [row("a", 1, {}, { source: "saha" })]);
    expect(ranked.source).toBe("saha");
  });

  it.each(["asc", "desc"] as const)("puts rows without the agent's score last when sorting %s", (dir) => {
    const ranked = rankRows([row("none", 99), row("low", 50, { codex: 10 }), row("high", 40, { codex: 80 }), row("none2", 30)], { search: "", agent: "", page: 1 }, []);
    const ids = sortRows(ranked, { key: "agent:codex", dir }, collator).map((r) => r.id);
    expect(ids.slice(2)).toEqual(["none", "none2"]);
    expect(ids.slice(0, 2)).toEqual(dir === "asc" ? ["low", "high"] : ["high", "low"]);
  });

  it("shows a chosen fifth agent as the fourth column", () => {
    const agents = ["a", "b", "c", "d", "e"].map((key) => ({ key, name: key.toUpperCase() }));
    const market = agents.map((agent, index) => ({ key: agent.key, name: agent.name, race: 50 - index, free: null, count: null }));
    expect(agentColumns(agents, market, "").map((agent) => agent.key)).toEqual(["a", "b", "c", "d"]);
    expect(agentColumns(agents, market, "e").map((agent) => agent.key)).toEqual(["a", "b", "c", "e"]);
    // An agent missing from the market counts below every raced one.
    expect(agentColumns([{ key: "z", name: "Z" }, ...agents.slice(0, 1)], market, "").map((agent) => agent.key)).toEqual(["a", "z"]);
  });

  it("spreads index labels closer than 16 px symmetrically", () => {
    expect(spreadLabels(100, 110)).toEqual([97, 113]);
    expect(spreadLabels(110, 100)).toEqual([113, 97]);
    expect(spreadLabels(100, 130)).toEqual([100, 130]);
  });

  it.each([
    [[10, 30], 5, 10, 30],
    [[42, 42], 0.5, 41, 43],
    [[], 1, 0, 1],
  ])("scales the index values %j", (values, step, min, max) => {
    const scale = indexScale(values);
    expect([scale.step, scale.min, scale.max]).toEqual([step, min, max]);
  });

  it.each([
    [{ totals: { reports: 19, installs: 9 } }, "thin"],
    [{ totals: { reports: 20, installs: 2 } }, "thin"],
    [{ totals: { reports: 20, installs: 3 } }, "ready"],
    [{ totals: { reports: 0 } }, "empty"],
    [null, "unavailable"],
    [undefined, "loading"],
  ])("summarises %j as %s", (answer, state) => {
    expect(normaliseSummary(answer).state).toBe(state);
  });

  it("fills missing days with no reports and no success", () => {
    expect(fillDays([{ day: "2025-01-04", reports: 2, success: 50 }, { day: "2025-01-01", reports: 1, success: 100 }, { day: "bad" }])).toEqual([
      { day: "2025-01-01", reports: 1, success: 100 },
      { day: "2025-01-02", reports: 0, success: null },
      { day: "2025-01-03", reports: 0, success: null },
      { day: "2025-01-04", reports: 2, success: 50 },
    ]);
  });

  it.each([
    ["/k/tool", "https://quvskills.com/k/tool"],
    ["https://quvskills.com/k/x", "https://quvskills.com/k/x"],
    ["https://evil.example/k/x", null],
    ["https://user:pw@quvskills.com/k/x", null],
    ["", null],
  ])("accepts the site link %s", (href, expected) => {
    expect(acceptedLink(href)).toBe(expected);
  });
});

function view(table: Record<string, (args: Record<string, unknown>) => unknown>) {
  const host = hostServices({ reports_summary: () => ({ overall: { reports: 0 }, agents: [], skills: [] }), site_benchmark_summary: () => ({ totals: { reports: 0 } }), ...table });
  const root = { view: "benchmark", openLink: vi.fn(), navigate: vi.fn(), selectSubTab: vi.fn() } as unknown as RootOps;
  render(
    <ServicesProvider services={host.services}>
      <RootContext.Provider value={root}>
        <BenchmarkView />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  return { root, ...host };
}

const boardRows = Array.from({ length: 30 }, (_, i) => ({ id: `t${i}`, title: `Tool ${i}`, href: `/k/t${i}`, kind: "free", power: 90 - i, scores: { claude: 70 - i }, source: "saha" }));

describe("BenchmarkView", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    [false, "1–25 of 30 tools"],
    [true, "1–25"],
  ])("the pager names a total only when the listing was loaded whole (more: %s)", async (more, label) => {
    view({
      benchmark_market: () => ({ at: 1_700_000_000, board: boardRows, agents: [], index: [], totals: { free: 900, paid: 334 } }),
      read_benchmark: () => ({ rows: boardRows, agents: [], updatedAt: 0, more }),
    });
    await screen.findByText("30 tools ranked");
    expect(await screen.findByText(label)).toBeTruthy();
  });

  it("shows the podium, the board a client page at a time, and opens a row on the site", async () => {
    const { root } = view({
      benchmark_market: () => ({ at: 1_700_000_000, board: boardRows.slice(0, 3), agents: [{ key: "claude", name: "Claude", race: 60 }], index: [], totals: {} }),
      read_benchmark: () => ({ rows: boardRows, agents: [{ key: "claude", name: "Claude" }], updatedAt: 0, more: false }),
    });
    await screen.findByText("30 tools ranked");
    expect(document.querySelectorAll(".bench-place")).toHaveLength(3);
    const table = screen.getByRole("table", { name: /Benchmark leaderboard/ });
    expect(within(table).getAllByRole("row")).toHaveLength(26);
    expect(screen.getByText("1–25 of 30 tools")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(within(screen.getByRole("table")).getAllByRole("row")).toHaveLength(6);
    fireEvent.click(within(screen.getByRole("table")).getByRole("button", { name: "Tool 25, open on quvskills.com" }));
    expect(root.openLink).toHaveBeenCalledWith("https://quvskills.com/k/t25");
  });

  it("keeps the board working when the market fails, and asks again on the podium's retry", async () => {
    let market = 0;
    view({
      benchmark_market: () => {
        market += 1;
        throw "down";
      },
      read_benchmark: () => ({ rows: boardRows.slice(0, 2), agents: [], more: false }),
    });
    await screen.findByText("The podium could not load.");
    expect(screen.getByText("Trends could not load.")).toBeTruthy();
    expect(screen.getByText("2 tools ranked")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Try again" })[0]);
    await act(async () => undefined);
    expect(market).toBe(2);
  });

  it("searches 300 ms after typing stops, with the trimmed text on page 1", async () => {
    vi.useFakeTimers();
    const asked: unknown[] = [];
    const { invoke } = view({
      benchmark_market: () => null,
      read_benchmark: ({ query }) => {
        asked.push(query);
        const search = (query as { search: string }).search;
        return { rows: search ? [{ id: "pdf", title: "PDF kit", power: 40 }] : boardRows.slice(0, 4), agents: [], more: false };
      },
    });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("4 tools ranked")).toBeTruthy();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search skills and MCP servers" }), { target: { value: " pdf " } });
    await act(async () => vi.advanceTimersByTimeAsync(299));
    expect(asked).toHaveLength(1);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByText("Tools 1–1")).toBeTruthy();
    expect(asked[1]).toEqual({ search: "pdf", agent: "", page: 1 });
    expect(invoke).toHaveBeenCalledWith("read_benchmark", { query: { search: "pdf", agent: "", page: 1 } });
  });

  it("shows the host's power combined from the scores beside it, the race and the power index from the same table, and when it was updated", async () => {
    view({ benchmark_market: () => host.market, read_benchmark: () => host.board });
    await screen.findByText("10 tools ranked");
    const table = screen.getByRole("table", { name: /Benchmark leaderboard/ });
    const heads = within(table).getAllByRole("columnheader").map((cell) => cell.textContent ?? "");
    const agents = heads.slice(3, heads.length - 2);
    expect(agents).toEqual(["Claude Code", "Codex", "Gemini CLI", "Cursor"]);
    const column = new Map<string, number[]>(agents.map((agent) => [agent, []]));
    const powers: number[] = [];
    for (const row of within(table).getAllByRole("row").slice(1)) {
      const cells = [...row.querySelectorAll("th, td")].map((cell) => cell.textContent ?? "");
      expect(cells[1], "every tool of the host's board is free").toMatch(/Free$/);
      powers.push(Number.parseFloat(cells[2]));
      const scores = cells.slice(3, 3 + agents.length).map((cell) => Number.parseFloat(cell));
      scores.forEach((score, index) => Number.isNaN(score) || column.get(agents[index])!.push(score));
      const shown = scores.filter((score) => !Number.isNaN(score));
      expect(Number.parseFloat(cells[2]), cells[1]).toBe(Math.round(shown.reduce((a, b) => a + b, 0) / shown.length));
    }
    const race = [...document.querySelectorAll(".bench-card")].find((card) => card.textContent?.includes("Agent race"))!;
    for (const [agent, scores] of column) {
      const bar = [...race.querySelectorAll("li")].find((item) => item.firstElementChild?.textContent === agent)!;
      const average = scores.reduce((a, b) => a + b, 0) / scores.length;
      expect(bar.children[2].textContent, agent).toBe((Math.round(average * 10) / 10).toFixed(1));
    }
    // The free tools' power index ends at their average power in the table.
    const index = [...document.querySelectorAll(".bench-card")].find((card) => card.textContent?.includes("Power index"))!;
    const freePower = powers.reduce((a, b) => a + b, 0) / powers.length;
    expect(index.textContent).toContain(`${(Math.round(freePower * 10) / 10).toFixed(1)} Free`);
    const updated = screen.getByText(/^Updated/);
    expect(updated.getAttribute("title")).toContain("2026");
  });

  it("names Linux in the browser preview", () => {
    const host = hostServices({});
    const root = { view: "benchmark", openLink: vi.fn() } as unknown as RootOps;
    render(
      <ServicesProvider services={{ ...host.services, desktop: { ...host.services.desktop!, inHost: false } }}>
        <RootContext.Provider value={root}>
          <BenchmarkView />
        </RootContext.Provider>
      </ServicesProvider>,
    );
    expect(screen.getByText(/desktop app for Linux/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open quvskills.com/benchmark" }));
    expect(root.openLink).toHaveBeenCalledWith("https://quvskills.com/benchmark");
  });
});
