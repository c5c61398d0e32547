import { afterEach, describe, expect, test, vi } from "vitest";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ServicesProvider } from "../services";
import { hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { openSettings } from "../test/openSettings";
import type { Agent, Overview } from "../bridge/types";
import { SetupGuide } from "./SetupGuide";

afterEach(() => localStorage.clear());

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

function agent(id: string, name: string, detected = true): Agent {
  return { id, name, detected, evidence: `${name} found`, skillCount: 2, root: `/home/${id}`, skills: `/home/${id}/skills`, config: `/home/${id}/mcp.json`, binary: null, command: id };
}

const starters = [makeItem({ id: "skill:alpha", name: "Alpha" }), makeItem({ id: "skill:beta", name: "Beta" }), makeItem({ id: "skill:gamma", name: "Gamma" })];
const agents = [agent("claude", "Claude Code"), agent("codex", "Codex"), agent("cursor", "Cursor"), agent("gemini", "Gemini CLI", false)];

function page(items = starters) {
  return { items, total: items.length, page: 0, pageSize: 6, pages: 1 };
}

function renderGuide(table: Table = {}, overview: Partial<Overview> = {}, inHost = true) {
  const fake = hostServices({ report_setup: () => ({ collect: null, off: [], agents: [] }), query_catalog: () => page(), ...table });
  const onDone = vi.fn();
  const onSaveDestination = vi.fn(async () => undefined);
  const services = inHost ? fake.services : { ...fake.services, desktop: { ...fake.services.desktop!, inHost: false } };
  render(
    <ServicesProvider services={services}>
      <SetupGuide overview={overviewFixture({ agents, ...overview })} inHost={inHost} scanning={false} onScan={() => undefined} onSaveDestination={onSaveDestination} onDone={onDone} />
    </ServicesProvider>,
  );
  return { user: userEvent.setup(), onDone, onSaveDestination, ...fake };
}

const title = () => screen.getByRole("heading", { level: 2 });

describe("setup guide", () => {
  test("walks the four steps forward and back, focusing each step's title, and skipping finishes with no items", async () => {
    const { user, onDone, invoke } = renderGuide();
    expect(title()).toHaveTextContent("Detect agents");
    expect(title()).toHaveFocus();
    expect(screen.getByText("Step 1 of 4")).toBeInTheDocument();
    expect(screen.getByText("I found 3 agents on this computer.")).toBeInTheDocument();
    expect(screen.getByText("Gemini CLI")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Back" })).toBeNull();
    for (const [n, name] of [[2, "Default destination"], [3, "Task reports"], [4, "Starter skills"]] as const) {
      await user.click(screen.getByRole("button", { name: "Continue" }));
      expect(title()).toHaveTextContent(name);
      expect(title()).toHaveFocus();
      expect(screen.getByText(`Step ${n} of 4`)).toBeInTheDocument();
    }
    expect(screen.queryByRole("button", { name: "Continue" })).toBeNull();
    expect(await screen.findByRole("button", { name: "Finish and browse" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Back" }));
    expect(title()).toHaveTextContent("Task reports");
    expect(screen.getByRole("listitem", { current: "step" })).toHaveTextContent("Task reports");
    await user.click(screen.getByRole("button", { name: "Skip setup" }));
    expect(onDone).toHaveBeenCalledWith();
    expect(invoke).toHaveBeenCalledWith("query_catalog", {
      query: expect.objectContaining({ search: "", kind: "skill", onlyReady: true, favoritesOnly: false, sort: "recommended", page: 0, pageSize: 6 }),
    });
  });

  test("the report choice is sent once per change, the answer is kept, and a failure keeps the old choice with its text", async () => {
    let fail = false;
    const { user, invoke } = renderGuide({
      set_report_collect: (args) => {
        if (fail) throw "disk full";
        return { collect: args.enabled, off: [], agents: [] };
      },
    });
    await user.click(screen.getByRole("button", { name: "Continue" }));
    await user.click(screen.getByRole("button", { name: "Continue" }));
    expect(screen.getByText("Adds quv-report to Claude Code, Codex, Cursor.")).toBeInTheDocument();
    const on = screen.getByRole("radio", { name: /Turn on task reports/ });
    const off = screen.getByRole("radio", { name: /Not now/ });
    expect(on).not.toBeChecked();
    expect(off).not.toBeChecked();
    await user.click(on);
    await waitFor(() => expect(on).toBeChecked());
    await user.click(on);
    const sent = () => invoke.mock.calls.filter(([name]) => name === "set_report_collect").map(([, args]) => args);
    expect(sent()).toEqual([{ enabled: true }]);
    fail = true;
    await user.click(off);
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Could not save your choice.");
    expect(alert).toHaveTextContent("disk full");
    expect(on).toBeChecked();
    expect(sent()).toEqual([{ enabled: true }, { enabled: false }]);
  });

  test("an unread report setup leaves the choice empty; the preview never sends it", async () => {
    const { user, invoke } = renderGuide({}, {}, false);
    await user.click(screen.getByRole("button", { name: "Continue" }));
    await user.click(screen.getByRole("button", { name: "Continue" }));
    expect(screen.getByText("Task reports are set up in the desktop app.")).toBeInTheDocument();
    await user.click(screen.getByRole("radio", { name: /Turn on task reports/ }));
    expect(invoke.mock.calls.map(([name]) => name)).not.toContain("set_report_collect");
    expect(invoke.mock.calls.map(([name]) => name)).not.toContain("report_setup");
  });

  test.each([
    { from: 0, key: "{ArrowDown}", to: 1 },
    { from: 0, key: "{ArrowRight}", to: 1 },
    { from: 0, key: "{ArrowUp}", to: 2 },
    { from: 2, key: "{ArrowDown}", to: 0 },
    { from: 1, key: "{ArrowLeft}", to: 0 },
  ])("destination radios: $key from option $from focuses and chooses option $to", async ({ from, key, to }) => {
    const names = ["Claude Code", "Codex", "Cursor"];
    const ids = ["claude", "codex", "cursor"];
    const { user, onSaveDestination } = renderGuide({}, { preferences: { theme: "system", layout: "grid", target: ids[from] } });
    await user.click(screen.getByRole("button", { name: "Continue" }));
    const group = screen.getByRole("radiogroup", { name: "Default destination" });
    expect(within(group).getByRole("radio", { name: new RegExp(names[from]) })).toBeChecked();
    within(group).getByRole("radio", { name: new RegExp(names[from]) }).focus();
    await user.keyboard(key);
    expect(within(group).getByRole("radio", { name: new RegExp(names[to]) })).toHaveFocus();
    expect(onSaveDestination).toHaveBeenCalledWith(ids[to]);
  });

  test("report radios: arrow keys move between the two options and choose", async () => {
    const { user, invoke } = renderGuide({ report_setup: () => ({ collect: false, off: [], agents: [] }), set_report_collect: (args) => ({ collect: args.enabled, off: [], agents: [] }) });
    await user.click(screen.getByRole("button", { name: "Continue" }));
    await user.click(screen.getByRole("button", { name: "Continue" }));
    const off = screen.getByRole("radio", { name: /Not now/ });
    await waitFor(() => expect(off).toBeChecked());
    off.focus();
    await user.keyboard("{ArrowDown}");
    const on = screen.getByRole("radio", { name: /Turn on task reports/ });
    expect(on).toHaveFocus();
    await waitFor(() => expect(on).toBeChecked());
    expect(invoke).toHaveBeenCalledWith("set_report_collect", { enabled: true });
  });

  test("a failed destination save says so and keeps the saved one", async () => {
    const { user, onSaveDestination } = renderGuide({}, { preferences: { theme: "system", layout: "grid", target: "claude" } });
    onSaveDestination.mockRejectedValueOnce("read-only");
    await user.click(screen.getByRole("button", { name: "Continue" }));
    await user.click(screen.getByRole("radio", { name: /Codex/ }));
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Could not save the destination.");
    expect(alert).toHaveTextContent("read-only");
    expect(screen.getByRole("radio", { name: /Claude Code/ })).toBeChecked();
  });
});

describe("setup guide in the workspace", () => {
  test("Run setup opens the guide; queueing starters goes to Collections with them in the opened install queue", async () => {
    const { user } = await openSettings({ agents }, { query_catalog: () => page() });
    await user.click(await screen.findByRole("button", { name: "Run setup" }));
    expect(await screen.findByRole("heading", { name: "Detect agents", level: 2 })).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Settings", level: 1, hidden: true })).not.toBeVisible();
    for (let i = 0; i < 3; i += 1) await user.click(screen.getByRole("button", { name: "Continue" }));
    await user.click(await screen.findByRole("button", { name: /Gamma/ }));
    await user.click(screen.getByRole("button", { name: /Alpha/ }));
    await user.click(screen.getByRole("button", { name: "Queue 2 skills" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect(within(sheet).getByText("Alpha")).toBeInTheDocument();
    expect(within(sheet).getByText("Gamma")).toBeInTheDocument();
    expect(within(sheet).queryByText("Beta")).toBeNull();
    expect(screen.queryByRole("heading", { name: "Starter skills" })).toBeNull();
    expect(document.querySelector('.view[data-view="explore"]')).toBeVisible();
    expect(JSON.parse(localStorage.getItem("quv-experience-v1")!).welcomeDone).toBe(true);
  }, 60_000);
});
