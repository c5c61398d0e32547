import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Agent } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { makeItem, makePickInfo } from "../test/fixtures";
import type { FinderAgent, LookupAnswer, Suggestion } from "../desktop/finderCommands";
import { FinderDialog, type FinderInputs } from "./FinderDialog";
import { STORED_AGENT_KEY, wantsDestination } from "./rules";
import { agents as hostAgents } from "../test/host-answers/finder";

// The matches ask once a render whether to point at Settings: counting the calls counts their renders.
vi.mock("./rules", async (original) => {
  const rules = await original<typeof import("./rules")>();
  return { ...rules, wantsDestination: vi.fn(rules.wantsDestination) };
});

type Handler = (args: Record<string, unknown>) => unknown;

const AGENTS: FinderAgent[] = [
  { id: "claude", name: "Claude Code", ready: true, resume: true, installed: true, access: ["--permission-mode", "dontAsk"] },
  { id: "codex", name: "Codex", ready: true, resume: false, installed: true, access: ["--sandbox", "read-only"] },
  { id: "gemini", name: "Gemini CLI", ready: false, resume: false, installed: true, access: ["--approval-mode", "plan"] },
  { id: "goose", name: "Goose", ready: false, resume: false, installed: false, access: null },
];

const CLAUDE: Agent = { id: "claude", name: "Claude Code", detected: true, evidence: "", skillCount: 0, root: "", skills: "", config: "", binary: null, command: "" };

const NEEDS = [
  { q: "postgres", why: "stores the orders", type: "mcp" },
  { q: "stripe payments", why: "takes the money", type: "any" },
];

const PG: Suggestion = {
  slug: "pg-mcp",
  title: "PG MCP",
  type: "mcp",
  repo: "owner/pg",
  description: "Talks to postgres",
  power: 87,
  setup: [],
  fits: [0],
  item: makeItem({ id: "quv-live:pg-mcp", type: "mcp", repo: "owner/pg" }),
};

function ok(items: Suggestion[] = [PG], needs = NEEDS.map((need) => ({ ...need, why: "the site's reason", partial: false, count: 1 }))): LookupAnswer {
  return { status: "ok", result: { needs, items } };
}

async function settle() {
  await act(() => vi.advanceTimersByTimeAsync(0));
}

async function mount(table: Record<string, Handler> = {}, inputs: Partial<FinderInputs> = {}) {
  const { services, invoke } = hostServices({
    find_agents: () => AGENTS,
    find_pick_folder: () => "/work/shop",
    find_inspect: () => ({ needs: NEEDS, notice: "agent" }),
    find_lookup: () => ok(),
    ...table,
  });
  const props: FinderInputs = {
    target: undefined,
    installAgents: [CLAUDE],
    installedOn: () => false,
    hasJob: () => false,
    onInstall: vi.fn(),
    onOpenQueue: vi.fn(),
    onChooseDestination: vi.fn(),
    ...inputs,
  };
  const onClose = vi.fn();
  const view = render(
    <ServicesProvider services={services}>
      <FinderDialog open onClose={onClose} {...props} />
    </ServicesProvider>,
  );
  await settle();
  const reopen = (open: boolean) =>
    view.rerender(
      <ServicesProvider services={services}>
        <FinderDialog open={open} onClose={onClose} {...props} />
      </ServicesProvider>,
    );
  return { invoke, props, onClose, reopen };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;
const radio = (name: RegExp) => screen.getByRole("radio", { name }) as HTMLInputElement;
const calls = (invoke: ReturnType<typeof vi.fn>, name: string) => invoke.mock.calls.filter(([called]) => called === name).map(([, args]) => args);

async function toReview(table: Record<string, Handler> = {}, inputs: Partial<FinderInputs> = {}) {
  const mounted = await mount(table, inputs);
  fireEvent.click(button("Choose folder"));
  await settle();
  fireEvent.click(button(/^(Ask agent|Scan project)$/));
  await settle();
  return mounted;
}

function typeTerm(q: string) {
  fireEvent.change(screen.getByPlaceholderText("e.g. stripe payments"), { target: { value: q } });
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
});
afterEach(() => vi.useRealTimers());

describe("opening the finder", () => {
  it("keeps the agent choice disabled until the commands are checked", async () => {
    let answer: (agents: FinderAgent[]) => void = () => {};
    await mount({ find_agents: () => new Promise((resolve) => (answer = resolve)) });
    expect(screen.getByText("Checking local agent commands…")).toBeTruthy();
    expect(radio(/^Scan project files/)).toBeDisabled();
    answer(AGENTS);
    await settle();
    expect(screen.queryByText("Checking local agent commands…")).toBeNull();
    expect(radio(/^Claude Code/).checked).toBe(true);
  });

  it.each([
    ["a stored ready agent", "codex", undefined, /^Codex/],
    ["a stored agent that is not ready", "gemini", "claude", /^Scan project files/],
    ["nothing stored, with a target", "", "codex", /^Codex/],
    ["nothing stored, no target", "", undefined, /^Claude Code/],
  ])("chooses for %s", async (_, stored, target, expected) => {
    if (stored) window.localStorage.setItem(STORED_AGENT_KEY, stored);
    await mount({}, { target });
    expect(radio(expected).checked).toBe(true);
  });

  it("labels the agents, disables those that cannot run and shows what each run may do", async () => {
    await mount();
    expect(radio(/^Gemini CLI · Headless mode unavailable/).disabled).toBe(true);
    expect(radio(/^Goose · CLI missing/).disabled).toBe(true);
    expect(radio(/^Codex/).disabled).toBe(false);
    expect(radio(/^Codex/).closest("label")!.textContent).toContain("It runs in a read-only sandbox");
    expect(radio(/^Claude Code/).closest("label")!.textContent).toContain("It may only read and search the project’s files");
    expect(radio(/^Claude Code/).closest("label")!.textContent).not.toContain("--permission-mode");
    expect(screen.queryByText(/No compatible local agent command/)).toBeNull();
  });

  it("says under each of the host's agent rows what a run of it may do", async () => {
    await mount({ find_agents: () => hostAgents });
    const rows = [...document.querySelectorAll(".finder-agent")].filter((row) => row.querySelector("input")?.value !== "local");
    expect(rows.map((row) => row.querySelector("input")?.value)).toEqual(hostAgents.map((agent) => agent.id));
    for (const row of rows) expect(row.querySelector(".finder-agent-access")?.textContent, row.textContent ?? "").not.toBe("");
    expect(radio(/^Goose/).closest("label")!.textContent).toContain("QUV never starts this agent");
    expect(radio(/^Droid/).closest("label")!.textContent).toContain("QUV passes it no permission option");
  });

  it("leaves only the scan when the agents cannot be listed", async () => {
    await mount({
      find_agents: () => {
        throw "agents";
      },
    });
    expect(screen.getAllByRole("radio")).toHaveLength(1);
    expect(radio(/^Scan project files/).checked).toBe(true);
    expect(screen.getByText("No compatible local agent command was found. You can scan project files.")).toBeTruthy();
    expect(button("Scan project")).toBeTruthy();
  });
});

describe("the project step", () => {
  it("asks the chosen agent about the picked folder and remembers it", async () => {
    const { invoke } = await mount();
    expect(button("Ask agent").disabled).toBe(true);
    fireEvent.click(button("Choose folder"));
    await settle();
    expect(screen.getByText("/work/shop")).toBeTruthy();
    expect(screen.getByText("Claude Code can start the project’s hooks and MCP servers. Choose a project you trust.")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: /Continue the last session/ }));
    fireEvent.click(button("Ask agent"));
    expect(screen.getByText("Waiting for the agent…")).toBeTruthy();
    await settle();
    expect(calls(invoke, "find_inspect")).toEqual([{ folder: "/work/shop", agent: "claude", resume: true, useSkill: true }]);
    expect(window.localStorage.getItem(STORED_AGENT_KEY)).toBe("claude");
    expect(document.activeElement?.textContent).toBe("Search terms");
    expect(screen.getByText("stores the orders")).toBeTruthy();
    expect(screen.getByText("Only these search terms and the selected agent are sent to quvskills.com.")).toBeTruthy();
  });

  it("warns for every agent by name and turns resume off when the choice changes", async () => {
    await mount();
    fireEvent.click(screen.getByRole("checkbox", { name: /Continue the last session/ }));
    fireEvent.click(radio(/^Codex/));
    expect(screen.getByText("Codex can start the project’s hooks and MCP servers. Choose a project you trust.")).toBeTruthy();
    expect(screen.queryByRole("checkbox", { name: /Continue the last session/ })).toBeNull();
    fireEvent.click(radio(/^Claude Code/));
    expect((screen.getByRole("checkbox", { name: /Continue the last session/ }) as HTMLInputElement).checked).toBe(false);
  });

  it("forces a scan beside an agent, without resume or the skill", async () => {
    const { invoke } = await mount({ find_inspect: () => ({ needs: NEEDS, notice: "scan" }) });
    fireEvent.click(button("Choose folder"));
    await settle();
    fireEvent.click(button("Scan project files"));
    expect(screen.getByText("Scanning project manifests…")).toBeTruthy();
    await settle();
    expect(calls(invoke, "find_inspect")).toEqual([{ folder: "/work/shop", agent: null, resume: false, useSkill: false }]);
    expect(window.localStorage.getItem(STORED_AGENT_KEY)).toBeNull();
    expect(screen.getByText("Suggestions came from known dependencies in your project files.")).toBeTruthy();
  });

  it("keeps the folder when the picker is dismissed and reports a picker that fails", async () => {
    let pick: () => unknown = () => "/work/shop";
    await mount({ find_pick_folder: () => pick() });
    fireEvent.click(button("Choose folder"));
    await settle();
    pick = () => null;
    fireEvent.click(button("Choose folder"));
    await settle();
    expect(screen.getByText("/work/shop")).toBeTruthy();
    pick = () => {
      throw "gtk";
    };
    fireEvent.click(button("Choose folder"));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Could not open the folder picker.");
    expect(screen.getByText("/work/shop")).toBeTruthy();
  });

  it("shows the project notice when the inspection fails, and stays", async () => {
    await toReview({
      find_inspect: () => {
        throw "project";
      },
    });
    expect(screen.getByText("Could not read the project folder. Choose it again.")).toBeTruthy();
    expect(button("Ask agent")).toBeTruthy();
  });

  it("drops the project notice once another folder is chosen", async () => {
    let fails = true;
    await toReview({
      find_inspect: () => {
        if (fails) throw "project";
        return { needs: NEEDS, notice: "agent" };
      },
    });
    expect(screen.getByText("Could not read the project folder. Choose it again.")).toBeTruthy();
    fails = false;
    fireEvent.click(button("Choose folder"));
    await settle();
    expect(screen.queryByText("Could not read the project folder. Choose it again.")).toBeNull();
  });

  it("offers a scan of the same folder after an agent notice", async () => {
    let notice = "auth";
    const { invoke } = await toReview({ find_inspect: () => ({ needs: notice === "auth" ? [] : NEEDS, notice }) });
    expect(screen.getByText("The agent needs sign-in or an active subscription.")).toBeTruthy();
    notice = "scan";
    fireEvent.click(button("Scan project files"));
    await settle();
    expect(calls(invoke, "find_inspect")[1]).toEqual({ folder: "/work/shop", agent: null, resume: false, useSkill: false });
    expect(screen.getByText("postgres")).toBeTruthy();
  });
});

describe("editing the terms", () => {
  it("adds with Enter, refuses a broken term with one message and changes nothing", async () => {
    await toReview();
    typeTerm("me@home");
    fireEvent.submit(screen.getByPlaceholderText("e.g. stripe payments").closest("form")!);
    expect(screen.getByRole("alert").textContent).toBe("Use distinct search terms of 2–40 characters, such as “stripe payments”.");
    expect(screen.getAllByRole("listitem")).toHaveLength(2);
    typeTerm("  Redis cache ");
    fireEvent.change(screen.getByRole("combobox", { name: "Type" }), { target: { value: "mcp" } });
    fireEvent.submit(screen.getByPlaceholderText("e.g. stripe payments").closest("form")!);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getAllByRole("listitem")[2].textContent).toContain("Redis cache");
    expect(screen.getAllByRole("listitem")[2].textContent).toContain("MCP");
    expect((screen.getByPlaceholderText("e.g. stripe payments") as HTMLInputElement).value).toBe("");
    expect(document.activeElement).toBe(screen.getByPlaceholderText("e.g. stripe payments"));
  });

  it("disables Add at five terms and the search while the editor holds text, but a term can still be edited", async () => {
    const five = ["one", "two", "three", "four", "five"].map((q) => ({ q, type: "any" }));
    await toReview({ find_inspect: () => ({ needs: five, notice: "agent" }) });
    typeTerm("six");
    expect(button("Add").disabled).toBe(true);
    expect(button("Search catalog").disabled).toBe(true);
    fireEvent.click(button("Edit three"));
    expect(screen.getByLabelText("Edit search term")).toBeTruthy();
    typeTerm("THREE point one");
    expect(button("Save").disabled).toBe(false);
    expect(button("Search catalog").disabled).toBe(true);
    fireEvent.click(button("Save"));
    expect(screen.getAllByRole("listitem").map((item) => item.firstElementChild!.firstElementChild!.textContent)).toEqual(["one", "two", "THREE point one", "four", "five"]);
    expect(button("Search catalog").disabled).toBe(false);
    fireEvent.click(button("Remove two"));
    expect(screen.getAllByRole("listitem")).toHaveLength(4);
  });
});

describe("looking up", () => {
  it("sends the terms with their types, maps the reasons back and groups the matches", async () => {
    const partial = ok([PG], [
      { q: "postgres", type: "mcp", why: "x", partial: false, count: 1 },
      { q: "stripe payments", type: "any", why: "x", partial: true, count: 0 },
    ]);
    const { invoke } = await toReview({ find_lookup: () => partial });
    fireEvent.click(button("Search catalog"));
    expect(screen.getByText("Searching the catalog…")).toBeTruthy();
    await settle();
    expect(calls(invoke, "find_lookup")).toEqual([
      { folder: "/work/shop", agent: "claude", needs: [{ q: "postgres", type: "mcp" }, { q: "stripe payments", type: "any" }] },
    ]);
    expect(screen.getByText("stores the orders")).toBeTruthy();
    const first = screen.getByRole("region", { name: "postgres" });
    const second = screen.getByRole("region", { name: "stripe payments" });
    expect(within(first).getByText("PG MCP")).toBeTruthy();
    expect(within(first).getByText("87/100").getAttribute("title")).toBe("QUV score");
    expect(within(first).queryByText("Some words were omitted to find matches.")).toBeNull();
    expect(within(second).getByText("Some words were omitted to find matches.")).toBeTruthy();
    expect(within(second).getByText("No additional matches for this term.")).toBeTruthy();
  });

  it("says when nothing matched", async () => {
    await toReview({ find_lookup: () => ok([]) });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(screen.getByText("No match")).toBeTruthy();
    expect(screen.getByText("Edit the search terms and try again.")).toBeTruthy();
  });

  it("retries a rate limit once after its seconds, counting down, then reports the second one", async () => {
    const { invoke } = await toReview({ find_lookup: () => ({ status: "rate_limited", seconds: 3 }) });
    // Every text the status line shows, however briefly.
    const shown: string[] = [];
    const watch = new MutationObserver((records) => {
      for (const record of records) {
        if (record.oldValue) shown.push(record.oldValue);
        record.addedNodes.forEach((node) => shown.push(node.textContent ?? ""));
      }
    });
    watch.observe(document.body, { subtree: true, childList: true, characterData: true, characterDataOldValue: true });
    fireEvent.click(button("Search catalog"));
    await settle();
    watch.disconnect();
    const status = () => screen.getByText(/The catalog is rate limited/).textContent;
    expect(status()).toBe("The catalog is rate limited. Retrying in 3s.");
    expect(shown.filter((text) => text.includes("Retrying in") && !text.includes("Retrying in 3s."))).toEqual([]);
    expect(button("Search catalog").disabled).toBe(true);
    expect(button("Change project or agent").disabled).toBe(true);
    // The countdown is refreshed every 150 ms: the tick after each whole second shows the next number.
    await act(() => vi.advanceTimersByTimeAsync(1050));
    expect(status()).toBe("The catalog is rate limited. Retrying in 2s.");
    await act(() => vi.advanceTimersByTimeAsync(1050));
    expect(status()).toBe("The catalog is rate limited. Retrying in 1s.");
    await act(() => vi.advanceTimersByTimeAsync(750));
    expect(calls(invoke, "find_lookup")).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(150));
    const lookups = calls(invoke, "find_lookup");
    expect(lookups).toHaveLength(2);
    expect(lookups[1]).toEqual(lookups[0]);
    expect(screen.getByRole("alert").textContent).toBe("The catalog is still rate limited. Try back later.");
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(calls(invoke, "find_lookup")).toHaveLength(2);
  });

  it.each([
    ["unavailable", () => ({ status: "unavailable" }), "The catalog is temporarily unavailable. Your search terms were kept."],
    [
      "a failed call",
      () => {
        throw "boom";
      },
      "The catalog is temporarily unavailable. Your search terms were kept.",
    ],
    ["invalid", () => ({ status: "invalid" }), "Use distinct search terms of 2–40 characters, such as “stripe payments”."],
  ])("keeps the terms when the lookup is %s", async (_, lookup, text) => {
    await toReview({ find_lookup: lookup });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect(screen.getAllByRole("listitem")).toHaveLength(2);
    if (text.startsWith("The catalog")) expect(button("Try again").disabled).toBe(false);
  });

  it("shows no text for another status", async () => {
    await toReview({ find_lookup: () => ({ status: "teapot" }) });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(button("Search catalog").disabled).toBe(false);
  });
});

describe("installing a match", () => {
  it("scans with the target agent, sends its id and installs the result to it after confirming", async () => {
    const { invoke, props } = await toReview({ find_agents: () => [], find_inspect: () => ({ needs: NEEDS, notice: "scan" }) }, { target: "claude" });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(calls(invoke, "find_lookup")[0]).toMatchObject({ agent: "claude" });
    fireEvent.click(button("Install"));
    await settle();
    const dialog = screen.getByRole("dialog", { name: "Install PG MCP" });
    expect(within(dialog).getByText("Install to Claude Code.")).toBeTruthy();
    expect(within(dialog).getByText("owner/pg")).toBeTruthy();
    expect(calls(invoke, "resolve_catalog_item")).toHaveLength(0);
    fireEvent.click(button("Confirm install"));
    expect(props.onInstall).toHaveBeenCalledWith(PG.item, "claude");
    expect(screen.queryByText("Install to Claude Code.")).toBeNull();
  });

  it("resolves an item without a recipe first, and offers the site when it has none", async () => {
    const bare = { ...PG, setup: ["step one", "Needs a token"], item: makeItem({ id: "quv-live:pg-mcp", install: null, repo: "owner/pg" }) };
    let resolved: unknown = { ...bare.item, install: { kind: "mcp", config: { type: "http", url: "https://pg.example/mcp" } } };
    const { props } = await toReview({ find_lookup: () => ok([bare]), resolve_catalog_item: () => resolved });
    fireEvent.click(button("Search catalog"));
    await settle();
    fireEvent.click(button("Install"));
    expect(screen.getByText("Checking the install source…")).toBeTruthy();
    await settle();
    expect(screen.getByText("Needs a token")).toBeTruthy();
    fireEvent.click(button("Confirm install"));
    expect(props.onInstall).toHaveBeenCalledWith(expect.objectContaining({ install: expect.objectContaining({ kind: "mcp" }) }), "claude");

    resolved = { ...bare.item };
    fireEvent.click(button("Install"));
    await settle();
    expect(screen.getByText("Desktop installation is unavailable for this item.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Confirm install" })).toBeNull();
    expect(screen.getAllByRole("button", { name: "Open on site" }).length).toBeGreaterThan(1);
  });

  it("shows the official setup with the lookup agent chosen", async () => {
    const setup = [
      { agent: "codex", name: "Codex", command: "codex mcp add kit", note: {} },
      { agent: "claude", name: "Claude Code", command: "claude mcp add kit", note: {} },
    ];
    const pick = { source: "quv", id: "kit", title: "Kit", type: "mcp", fits: [0], item: makeItem({ id: "quv:kit", install: null, pick: makePickInfo({ id: "kit", setup }) }) };
    // Both agents are detected, codex first: only the lookup agent's preselection shows Claude's command.
    await toReview({ find_lookup: () => ok([pick]) }, { installAgents: [{ ...CLAUDE, id: "codex", name: "Codex" }, CLAUDE] });
    fireEvent.click(button("Search catalog"));
    await settle();
    fireEvent.click(button("How to install"));
    expect(screen.getByText("Installed through your agent with the publisher’s official command.")).toBeTruthy();
    expect(screen.getByText("claude mcp add kit")).toBeTruthy();
    const footer = screen.getByRole("dialog", { name: "Install Kit" }).querySelector("footer")!;
    expect(within(footer).getByRole("button", { name: "Open on site" })).toBeTruthy();
    fireEvent.click(within(footer).getByRole("button", { name: "Close" }));
    expect(screen.queryByText("claude mcp add kit")).toBeNull();
  });

  it("without an install destination says how to get the Install buttons, and takes the user there", async () => {
    const { props } = await toReview({ find_agents: () => [], find_inspect: () => ({ needs: NEEDS, notice: "scan" }) });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(screen.queryByRole("button", { name: "Install" })).toBeNull();
    expect(screen.getByText(/Install buttons show once you choose a default install destination\./)).toBeTruthy();
    fireEvent.click(button("Choose it in Settings"));
    expect(props.onChooseDestination).toHaveBeenCalled();
  });

  it("with an install destination offers Install and no note about it", async () => {
    await toReview({ find_agents: () => [], find_inspect: () => ({ needs: NEEDS, notice: "scan" }) }, { target: "claude" });
    fireEvent.click(button("Search catalog"));
    await settle();
    expect(button("Install")).toBeTruthy();
    expect(screen.queryByText(/Install buttons show/)).toBeNull();
  });

  it("reads Installed and View install from the destination, and View install opens the queue", async () => {
    const { props, onClose } = await toReview({}, { hasJob: (itemId, agentId) => itemId === "quv-live:pg-mcp" && agentId === "claude" });
    fireEvent.click(button("Search catalog"));
    await settle();
    fireEvent.click(button("View install"));
    expect(onClose).toHaveBeenCalled();
    expect(props.onOpenQueue).toHaveBeenCalled();
  });

  it("opens the site page with the id of a sourced suggestion, and says when the browser cannot", async () => {
    let open: Handler = () => null;
    const sourced = { ...PG, source: "quv", id: "pg" };
    const { invoke } = await toReview({ find_lookup: () => ok([sourced]), open_document_link: (args) => open(args) });
    fireEvent.click(button("Search catalog"));
    await settle();
    fireEvent.click(button("Open on site"));
    await settle();
    expect(calls(invoke, "open_document_link")).toEqual([{ url: "https://quvskills.com/skill?id=pg" }]);
    open = () => {
      throw "no browser";
    };
    fireEvent.click(button("Open on site"));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Could not open the page in your browser.");
  });
});

describe("the dialog", () => {
  it("speaks Turkish", async () => {
    await toReview({ find_lookup: () => ({ status: "rate_limited", seconds: 2 }) });
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByText("Skill Bul")).toBeTruthy();
    expect(screen.getByText("Arama terimleri")).toBeTruthy();
    fireEvent.click(button("Katalogda ara"));
    await settle();
    expect(screen.getByText("Katalog istek sınırında. 2 sn içinde tekrar denenecek.")).toBeTruthy();
    fireEvent.click(button("Projeyi veya ajanı değiştir"));
    expect(button("Projeyi veya ajanı değiştir").disabled).toBe(true);
  });

  it("keeps the matches in the page's language and their buttons working while a term is typed", async () => {
    const { invoke } = await toReview();
    fireEvent.click(button("Search catalog"));
    await settle();
    typeTerm("stripe");
    act(() => LanguageStore.setLanguage("tr"));
    expect(within(screen.getByRole("region", { name: "postgres" })).getByText("Sitede aç")).toBeTruthy();
    expect(within(screen.getByRole("region", { name: "stripe payments" })).getByText("Bu terim için ek eşleşme bulunamadı.")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("ör. stripe payments"), { target: { value: "stripe p" } });
    fireEvent.click(button("Sitede aç"));
    await settle();
    expect(calls(invoke, "open_document_link")).toHaveLength(1);
  });

  it("draws the matches again for a lookup, not for a key in a term's field", async () => {
    await toReview();
    fireEvent.click(button("Search catalog"));
    await settle();
    const renders = vi.mocked(wantsDestination).mock.calls.length;
    expect(renders).toBeGreaterThan(0);
    for (const typed of ["s", "st", "str", "stri", "strip", "stripe"]) typeTerm(typed);
    expect(screen.getByPlaceholderText("e.g. stripe payments")).toHaveValue("stripe");
    expect(vi.mocked(wantsDestination).mock.calls.length).toBe(renders);
    act(() => LanguageStore.setLanguage("tr"));
    expect(vi.mocked(wantsDestination).mock.calls.length).toBeGreaterThan(renders);
  });

  it("keeps key presses from the page's shortcuts", async () => {
    await mount();
    const pageKeys = vi.fn();
    window.addEventListener("keydown", pageKeys);
    fireEvent.keyDown(radio(/^Claude Code/), { key: "k", ctrlKey: true });
    window.removeEventListener("keydown", pageKeys);
    expect(pageKeys).not.toHaveBeenCalled();
  });

  it("starts afresh on every opening and drops answers that arrive after closing", async () => {
    let answer: (inspection: unknown) => void = () => {};
    const { reopen } = await mount({ find_inspect: () => new Promise((resolve) => (answer = resolve)) });
    fireEvent.click(button("Choose folder"));
    await settle();
    fireEvent.click(button("Ask agent"));
    reopen(false);
    answer({ needs: NEEDS, notice: "agent" });
    await settle();
    reopen(true);
    await settle();
    expect(screen.getByText("No folder chosen")).toBeTruthy();
    expect(button("Ask agent").disabled).toBe(true);
    expect(screen.queryByText("Search terms")).toBeNull();
  });
});
