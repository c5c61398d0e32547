import { afterEach, describe, expect, test, vi } from "vitest";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { EMPTY_REPORT_SUMMARY } from "../desktop/commands";
import { DELETION_POLL_MS, ReportsSection, SUMMARY_MS, SYNC_MS } from "./ReportsSection";
import { shortPath } from "./reportTexts";

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

const claude = { agentId: "claude", name: "Claude Code", enabled: false, state: "missing", path: "/home/u/.claude/skills/quv-report", sharedWith: [] as string[], error: null as string | null };

function renderSection(table: Table = {}) {
  const fake = hostServices({
    agent_health: () => [],
    report_setup: () => ({ collect: null, off: [], agents: [claude] }),
    reports_summary: () => EMPTY_REPORT_SUMMARY,
    get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
    ...table,
  });
  const onChanged = vi.fn();
  render(
    <ServicesProvider services={fake.services}>
      <ReportsSection onChanged={onChanged} />
    </ServicesProvider>,
  );
  const count = (name: string) => fake.invoke.mock.calls.filter(([called]) => called === name).length;
  return { ...fake, onChanged, count };
}

afterEach(() => vi.useRealTimers());

describe("reports section", () => {
  test("turning task reports on with one agent's folder read-only fails with that agent's error; the switch follows the answer", async () => {
    const user = userEvent.setup();
    const { onChanged } = renderSection({
      set_report_collect: () => ({ collect: true, off: [], agents: [{ ...claude, enabled: true, error: "skills folder is read-only" }] }),
    });
    const toggle = await screen.findByRole("switch", { name: "Collect task reports" });
    await user.click(toggle);
    expect(await screen.findByText("That did not work.")).toBeInTheDocument();
    expect(screen.getAllByText("Claude Code: skills folder is read-only").length).toBeGreaterThan(0);
    expect(toggle).toHaveAttribute("aria-checked", "true");
    expect(onChanged).not.toHaveBeenCalled();
  });

  test("an agent whose quv-report folder holds another skill is not ours and its switch cannot be used", async () => {
    renderSection({ report_setup: () => ({ collect: true, off: [], agents: [{ ...claude, state: "foreign" }] }) });
    expect(await screen.findByText("Not ours")).toBeInTheDocument();
    expect(screen.getByText("Another skill already uses the name quv-report here. QUV leaves it alone.")).toBeInTheDocument();
    expect(screen.getByRole("switch", { name: "Reports from Claude Code" })).toBeDisabled();
  });

  test("a repair whose source cannot be verified says so in the same line", async () => {
    const user = userEvent.setup();
    renderSection({
      agent_health: () => [
        { id: "claude", name: "Claude Code", detected: true, evidence: "", skillCount: 1, skillsDir: "/s", skillsDirExists: true, skillsDirWritable: true, config: "/c", configStatus: "ok", mcpServers: 0, records: [{ id: "r1", name: "lint", status: "missing", detail: "", path: "/s/lint", repairable: true }] },
      ],
      repair_install: () => ({ verified: false }),
    });
    expect(await screen.findAllByText("1 issue")).toHaveLength(2);
    await user.click(screen.getByRole("button", { name: "Repair lint in Claude Code" }));
    expect(await screen.findByText("lint repaired. Source not verified with GitHub.")).toBeInTheDocument();
  });

  test("with sharing on and nothing pending Send now is disabled; with reports waiting it sends and counts", async () => {
    const user = userEvent.setup();
    let pending = 0;
    renderSection({ reports_summary: () => ({ ...EMPTY_REPORT_SUMMARY, uploadEnabled: true, pending }), reports_sync: () => ({ sent: 1, error: null }) });
    const send = await screen.findByRole("button", { name: "Send now" });
    await waitFor(() => expect(screen.getByRole("switch", { name: /Share anonymous reports/ })).toHaveAttribute("aria-checked", "true"));
    expect(send).toBeDisabled();
    pending = 1;
    await user.click(screen.getByRole("button", { name: "Check again" }));
    await waitFor(() => expect(send).toBeEnabled());
    await user.click(send);
    expect(await screen.findByText("1 report sent.")).toBeInTheDocument();
  });

  test("the summary is read every minute, and while sharing a sync runs every ten minutes", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { count } = renderSection({ reports_summary: () => ({ ...EMPTY_REPORT_SUMMARY, uploadEnabled: true }), reports_sync: () => ({ sent: 0 }) });
    await waitFor(() => expect(count("reports_summary")).toBe(1));
    await act(async () => vi.advanceTimersByTimeAsync(SUMMARY_MS));
    expect(count("reports_summary")).toBe(2);
    expect(count("reports_sync")).toBe(0);
    await act(async () => vi.advanceTimersByTimeAsync(SYNC_MS - SUMMARY_MS));
    expect(count("reports_sync")).toBe(1);
  });

  test("a deletion that could not reach the site stays queued and the status is read every 15 s until it clears", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    let status = { enabled: true, registered: true, deletionPending: false };
    const { count } = renderSection({
      get_measurement_status: () => status,
      reports_list: () => [],
      measurement_forget: () => {
        status = { enabled: false, registered: true, deletionPending: true };
        return status;
      },
    });
    await user.click(await screen.findByRole("button", { name: "Delete data" }));
    const dialog = await screen.findByRole("dialog", { name: "Delete measurement data?" });
    await user.click(within(dialog).getByRole("button", { name: "Delete data" }));
    expect(await screen.findByText("Deletion is queued. QUV will retry automatically.")).toBeInTheDocument();
    expect(screen.queryByText("Measurement data deleted.")).toBeNull();
    const reads = count("get_measurement_status");
    await act(async () => vi.advanceTimersByTimeAsync(DELETION_POLL_MS));
    expect(count("get_measurement_status")).toBe(reads + 1);
    status = { enabled: false, registered: true, deletionPending: false };
    await act(async () => vi.advanceTimersByTimeAsync(DELETION_POLL_MS));
    await waitFor(() => expect(screen.queryByText("Deletion is queued. QUV will retry automatically.")).toBeNull());
    const settled = count("get_measurement_status");
    await act(async () => vi.advanceTimersByTimeAsync(DELETION_POLL_MS * 2));
    expect(count("get_measurement_status")).toBe(settled);
  });
});

test.each([
  ["/home/u/.claude/skills/quv-report", "~/.claude/skills/quv-report"],
  ["C:\\Users\\u\\.codex\\skills", "~/.codex/skills"],
  ["/opt/skills", "/opt/skills"],
])("shortPath(%s)", (path, shown) => {
  expect(shortPath(path)).toBe(shown);
});
