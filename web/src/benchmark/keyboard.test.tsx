import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { BoardTable } from "./BoardTable";
import { IndexChart } from "./IndexChart";
import { rankRows, readRow, type Row } from "./model";

const days = [
  { day: "2025-03-01", free: 50, paid: 60 },
  { day: "2025-03-02", free: null, paid: 61 },
  { day: "2025-03-03", free: 54, paid: 62 },
];

describe("power index chart", () => {
  it("reads the days with Left, Right, Home and End, starting from the last day, and clears on blur", () => {
    render(<IndexChart index={days} />);
    const chart = screen.getByRole("img", { name: /Power index over 3 days\. Free ends at 54\.0, paid at 62\.0\./ });
    const tip = () => screen.queryByRole("status")?.textContent ?? null;
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(tip()).toMatch(/Mar 3 · Free 54\.0 · Paid 62\.0/);
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(tip()).toMatch(/Mar 2 · Free — · Paid 61\.0/);
    fireEvent.keyDown(chart, { key: "Home" });
    expect(tip()).toMatch(/Mar 1/);
    fireEvent.keyDown(chart, { key: "End" });
    expect(tip()).toMatch(/Mar 3/);
    fireEvent.blur(chart);
    expect(tip()).toBeNull();
  });

  it.each([
    [2, ["Mar 1", "Mar 2"]],
    [3, ["Mar 1", "Mar 2", "Mar 3"]],
  ])("labels the first, middle and last of %i days once each", (count, labels) => {
    render(<IndexChart index={days.slice(0, count)} />);
    expect([...document.querySelectorAll(".bench-day")].map((day) => day.textContent)).toEqual(labels);
  });

  it("needs two days of history", () => {
    render(<IndexChart index={days.slice(0, 1)} />);
    expect(screen.getByText("Not enough history yet. The index appears after two days of scores.")).toBeTruthy();
  });

  it("moves end labels closer than 16 px apart", () => {
    render(<IndexChart index={[{ day: "2025-03-01", free: 10, paid: 90 }, { day: "2025-03-02", free: 50, paid: 50.5 }]} />);
    const [free, paid] = [...document.querySelectorAll("[data-label-y]")].map((label) => Number(label.getAttribute("data-label-y")));
    expect(Math.abs(free - paid)).toBeCloseTo(16, 0);
  });
});

describe("leaderboard table", () => {
  const rows: Row[] = ["a", "b", "c"].map((id, index) => readRow({ id, title: `Tool ${id}`, href: `/k/${id}`, kind: "free", power: 90 - index })!);

  it("keeps one row button in the tab order and moves it with the arrows, Home and End", () => {
    const onSort = vi.fn();
    render(<BoardTable rows={rankRows(rows, { search: "", agent: "", page: 1 }, [])} columns={[]} chosen="" sort={{ key: "rank", dir: "asc" }} onSort={onSort} onOpen={() => {}} />);
    const buttons = within(screen.getByRole("table")).getAllByRole("button", { name: /open on/ });
    expect(buttons.map((button) => button.tabIndex)).toEqual([0, -1, -1]);
    buttons[0].focus();
    fireEvent.keyDown(buttons[0], { key: "ArrowDown" });
    expect(document.activeElement).toBe(buttons[1]);
    fireEvent.keyDown(buttons[1], { key: "End" });
    expect(document.activeElement).toBe(buttons[2]);
    fireEvent.keyDown(buttons[2], { key: "Home" });
    expect(document.activeElement).toBe(buttons[0]);
    expect(within(screen.getByRole("table")).getAllByRole("button", { name: /open on/ }).map((button) => button.tabIndex)).toEqual([0, -1, -1]);
    fireEvent.click(screen.getByRole("button", { name: "Power" }));
    expect(onSort).toHaveBeenCalledWith("power");
    expect(screen.getByRole("columnheader", { name: "#" }).getAttribute("aria-sort")).toBe("ascending");
  });
});
