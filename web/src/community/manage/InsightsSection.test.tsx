import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RootContext, type RootOps } from "../../navigation/rootContext";
import { seriousViolations } from "../../test/axe";
import type { ManageCommands } from "./api";
import type { InsightCounters, Insights } from "./insights";
import { InsightsSection } from "./InsightsSection";
import { ownInsights } from "../../test/host-answers/community";

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

const zero: InsightCounters = { views: 0, visitors: 0, joins: 0, leaves: 0, requests: 0, topics: 0, replies: 0, votes: 0, messages: 0 };

function insights(extra: Partial<Insights> = {}): Insights {
  return {
    days: [
      { ...zero, day: "2026-12-01", views: null, visitors: null, joins: 2, leaves: 1, messages: 9 },
      { ...zero, day: "2026-12-02", views: 40, visitors: 12, joins: 0, leaves: 0, messages: 3 },
    ],
    totals: { ...zero, views: 42, visitors: 13, joins: 2, leaves: 1, messages: 12 },
    previous: zero,
    sources: {},
    tabs: {},
    clicks: {},
    heat: [],
    members: 30,
    since: 90,
    ...extra,
  };
}

function mount(answer: Insights) {
  const openLink = vi.fn();
  const commands = { insights: vi.fn(async () => answer) } as unknown as Pick<ManageCommands, "insights">;
  render(
    <RootContext.Provider value={{ openLink } as unknown as RootOps}>
      <InsightsSection communityId="c1" commands={commands} />
    </RootContext.Provider>,
  );
  return { openLink };
}

const rowsOf = (table: HTMLElement) => within(table).getAllByRole("row").map((row) => [...row.querySelectorAll("th, td")].map((cell) => cell.textContent));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("InsightsSection", () => {
  it("turns the views chart into a table of the days and back", async () => {
    mount(insights());
    await settle();
    const chart = screen.getByRole("img", { name: "Views per day" });
    expect([...chart.children].map((column) => column.getAttribute("title"))).toEqual(["2026-12-01: Fewer than 5", "2026-12-02: 40"]);
    vi.useRealTimers();
    expect(await seriousViolations(chart.parentElement!)).toEqual([]);
    vi.useFakeTimers();
    expect(screen.getByText("2026-12-01", { selector: ".manage-chart-axis span" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show as table" }));
    expect(screen.queryByRole("img", { name: "Views per day" })).toBeNull();
    expect(rowsOf(screen.getByRole("table"))).toEqual([
      ["Day", "Views", "Visitors", "Joined", "Left", "Messages"],
      ["2026-12-01", "Fewer than 5", "Fewer than 5", "2", "1", "9"],
      ["2026-12-02", "40", "12", "0", "0", "3"],
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Show chart" }));
    expect(screen.getByRole("img", { name: "Views per day" })).toBeTruthy();
  });

  it("ranks the most active topics and members, with a solved mark and profile buttons", async () => {
    const { openLink } = mount(
      insights({
        topTopics: [
          { id: "t1", title: "Crates for tests", replies: 14, votes: 6, solved: true },
          { id: "t2", title: "Async traits", replies: 3, votes: 1, solved: false },
        ],
        topMembers: [{ id: "u7", name: "Bora", handle: "bora", staff: true, topics: 2, replies: 11, messages: 40 }],
      }),
    );
    await settle();
    const [topics, members] = screen.getAllByRole("table");
    expect(rowsOf(topics)).toEqual([
      ["Topic", "Replies", "Votes"],
      ["Crates for tests · solved", "14", "6"],
      ["Async traits", "3", "1"],
    ]);
    expect(rowsOf(members)[0]).toEqual(["Member", "Topics", "Replies", "Messages"]);
    const bora = within(members).getAllByRole("row")[1];
    expect(within(bora).getByText("QUV team")).toBeTruthy();
    expect(within(bora).getByText("@bora")).toBeTruthy();
    expect(within(bora).getAllByRole("cell").map((cell) => cell.textContent)).toEqual(["2", "11", "40"]);
    fireEvent.click(within(bora).getByRole("button", { name: "Bora, open profile" }));
    expect(openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/bora$/));
  });

  it("says when no topic was active and nobody posted", async () => {
    mount(insights({ topTopics: [], topMembers: [] }));
    await settle();
    expect(screen.getByText("No topic was active in this period.")).toBeTruthy();
    expect(screen.getByText("Nobody posted in this period.")).toBeTruthy();
    expect(screen.queryByRole("table")).toBeNull();
  });

  it("shows a period's activity in the tiles and in the lists alike, as the host counts it", async () => {
    mount(ownInsights);
    await settle();
    const tile = (key: string) => document.querySelector(`[data-tile="${key}"] strong`)?.textContent;
    // A topic, its reply, a vote on it and a chat message.
    expect(tile("activity")).toBe("4");
    expect(tile("joins")).toBe("1");
    expect(tile("views")).toBe("Fewer than 5");
    const [topics, members] = screen.getAllByRole("table");
    expect(rowsOf(topics)).toEqual([
      ["Topic", "Replies", "Votes"],
      ["Which hooks run before a commit?", "1", "1"],
    ]);
    expect(within(within(members).getAllByRole("row")[1]).getAllByRole("cell").map((cell) => cell.textContent)).toEqual(["1", "1", "1"]);
    // 13 December 2026 at noon UTC was a Sunday, 15:00 in Turkey.
    expect(screen.getByText("Sunday 15:00")).toBeTruthy();
    for (const quiet of ["No topic was active in this period.", "Nobody posted in this period.", "No chat messages in this period."]) expect(screen.queryByText(quiet)).toBeNull();
  });
});
