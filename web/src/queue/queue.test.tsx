import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test } from "vitest";
import { App } from "../App";
import { ServicesProvider } from "../services";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import type { Agent, CatalogItem, Installed } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import { resolvedItem as hostSkill } from "../test/host-answers/catalog";
import * as host from "../test/host-answers/install";
import * as recovery from "../test/host-answers/recovery";
import * as refusals from "../test/host-answers/refusals";

afterEach(() => {
  localStorage.clear();
  LanguageStore.setLanguage("en");
});

const claude = { id: "claude", name: "Claude Code", detected: true, evidence: "", skillCount: 2, root: "~/.claude", skills: "~/.claude/skills", config: "~/.claude.json", binary: null, command: "" };
const codex = { ...claude, id: "codex", name: "Codex", skills: "~/.codex/skills", config: "~/.codex/config.toml" };
const server = makeItem({ id: "mcp:dots", name: "Dots", type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://dots.example/mcp" } } });
const pinned = makeItem({ id: "deck", name: "Deck" });

function workspace(
  target: string,
  answers: Record<string, (args: Record<string, unknown>) => unknown>,
  inHost = true,
  agents: Agent[] = [claude, codex],
  featured: CatalogItem[] = [],
) {
  let installed: Installed[] = [];
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    overview: () => overviewFixture({ agents, installed, featured, preferences: { theme: "system", layout: "grid", target } }),
    query_catalog: () => ({ items: [server, pinned], total: 2, page: 0, pageSize: 40, origin: "local" }),
    save_preferences: (args) => args.preferences,
    ...answers,
  });
  const record = (id: string, agentId: string): Installed => {
    const entry = { id: `r-${id}`, itemId: id, agentId, verified: true };
    installed = [...installed, entry];
    return entry;
  };
  const forget = (id: string) => {
    installed = installed.filter((entry) => entry.id !== id);
  };
  const services = inHost ? fake.services : { ...fake.services, desktop: { ...fake.services.desktop!, inHost: false } };
  render(
    <ServicesProvider services={services}>
      <App />
    </ServicesProvider>,
  );
  return { ...fake, record, forget };
}

const card = async (name: string) => (await screen.findByRole("article", { name })) as HTMLElement;

describe("installing from Browse", () => {
  test("a server's stages reach the island and the queue, then it shows as installed", async () => {
    const user = userEvent.setup();
    let finish: () => void = () => {};
    const fake = workspace("claude", {
      install_item: (args) =>
        new Promise((resolve) => {
          finish = () => resolve(fake.record(String(args.id), String(args.agentId)));
        }),
    });
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    await waitFor(() => expect(fake.invoke).toHaveBeenCalledWith("install_item", { id: "mcp:dots", agentId: "claude" }, expect.any(String)));
    act(() => fake.emit("install-progress", { itemId: "mcp:dots", agentId: "claude", stage: "write", message: "MCP ayarı yedekleniyor ve bağlantı ekleniyor", bytes: 0, total: null }));
    expect(await screen.findByRole("button", { name: "Installing Dots in Claude Code. Open the install queue" })).toHaveTextContent("Writing files");
    await user.click(screen.getByRole("button", { name: "Installing Dots in Claude Code. Open the install queue" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    // The back end words its steps in Turkish; the English queue shows them in English.
    expect(within(sheet).getByText("Backing up the MCP settings and adding the connection")).toBeInTheDocument();
    expect(within(sheet).getAllByRole("listitem").filter((step) => step.closest(".queue-stages")).map((step) => step.textContent)).toEqual(["Prepare", "Write", "Done"]);
    await act(async () => finish());
    expect(await within(sheet).findByText("Installed to Claude Code. Open a new session to use it.")).toBeInTheDocument();
    await waitFor(() => expect(within(screen.getByRole("article", { name: "Dots" })).getByRole("button", { name: /Installed Dots/ })).toBeInTheDocument());
  });

  test("an install this page did not start shows once it has finished", async () => {
    // The page before this one started it and its process ended; the install went on in the application.
    const fake = workspace("claude", {});
    expect(within(await card("Dots")).getByRole("button", { name: "Install Dots" })).toBeInTheDocument();
    fake.record("mcp:dots", "claude");
    act(() => fake.emit("install-progress", { itemId: "mcp:dots", agentId: "claude", stage: "done", message: "Kurulum tamamlandı", bytes: 0, total: null }));
    await waitFor(() => expect(within(screen.getByRole("article", { name: "Dots" })).getByRole("button", { name: /Installed Dots/ })).toBeInTheDocument());
    expect(fake.invoke.mock.calls.map(([name]) => name)).not.toContain("install_item");
  });

  test("an install that finishes while the workspace first loads is read once that load is over", async () => {
    let release = () => {};
    let first = true;
    let finished = false;
    const fake = workspace("claude", {
      overview: () => {
        const installed = finished ? [{ id: "r-mcp:dots", itemId: "mcp:dots", agentId: "claude", verified: true }] : [];
        const answer = overviewFixture({ agents: [claude, codex], installed, preferences: { theme: "system", layout: "grid", target: "claude" } });
        if (!first) return answer;
        first = false;
        return new Promise((resolve) => (release = () => resolve(answer)));
      },
    });
    const overviewReads = () => fake.invoke.mock.calls.filter(([name]) => name === "overview").length;
    await waitFor(() => expect(overviewReads()).toBe(1));
    finished = true;
    act(() => fake.emit("install-progress", { itemId: "mcp:dots", agentId: "claude", stage: "done", message: "Kurulum tamamlandı", bytes: 0, total: null }));
    expect(overviewReads()).toBe(1);

    await act(async () => release());

    await waitFor(() => expect(within(screen.getByRole("article", { name: "Dots" })).getByRole("button", { name: /Installed Dots/ })).toBeInTheDocument());
    expect(screen.queryByText("The workspace could not load.")).not.toBeInTheDocument();
  });

  test("an install removed since leaves the queue's Completed list", async () => {
    const user = userEvent.setup();
    const fake = workspace("claude", {
      install_item: (args) => fake.record(String(args.id), String(args.agentId)),
      remove_item: (args) => fake.forget(String(args.id)) ?? null,
      agent_health: () => [],
      report_setup: () => ({ collect: null, off: [], agents: [] }),
      reports_summary: () => ({}),
      get_measurement_status: () => ({ enabled: false, registered: false, deletionPending: false }),
      app_update_info: () => ({ supported: false, reason: "dev", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }),
    });
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    await user.click(await screen.findByRole("button", { name: /^Install queue/ }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect(await within(sheet).findByText("Installed to Claude Code. Open a new session to use it.")).toBeInTheDocument();
    await user.click(within(sheet).getByRole("button", { name: "Close install queue" }));

    await user.click(screen.getByRole("button", { name: "Account menu, Ada" }));
    await user.click(screen.getByRole("menuitem", { name: "Settings" }));
    await user.click(await screen.findByRole("button", { name: /^Remove .+ from Claude Code$/ }));
    await user.click(within(await screen.findByRole("dialog", { name: /^Remove / })).getByRole("button", { name: "Remove" }));
    expect(await screen.findByText(/ was removed from Claude Code\./)).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: /^Install queue/ }));
    const after = await screen.findByRole("dialog", { name: "Install queue" });
    expect(within(after).queryByText("Installed to Claude Code. Open a new session to use it.")).toBeNull();
    expect(after.querySelector("[data-section=done]")).toBeNull();
  });

  test("a failed pin check shows its own text under Failed, and Retry runs the same job again", async () => {
    const user = userEvent.setup();
    let attempts = 0;
    const fake = workspace("claude", {
      install_item: (args) => {
        attempts += 1;
        if (attempts === 1) throw "Error: [pin-unreachable] the commit is not on any branch";
        return fake.record(String(args.id), String(args.agentId));
      },
    });
    await user.click(within(await card("Deck")).getByRole("button", { name: "Install Deck" }));
    await user.click(await screen.findByRole("button", { name: "Details" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    const failed = within(sheet).getByText("This version is not on the repository’s main branch or in its releases (it may come from a fork), so nothing was installed.");
    expect(failed.closest("section")).toHaveAttribute("data-section", "failed");
    await user.click(within(sheet).getByRole("button", { name: "Retry" }));
    expect(await within(sheet).findByText("Installed to Claude Code. Open a new session to use it.")).toBeInTheDocument();
    expect(attempts).toBe(2);
  });

  test("a back-end failure worded in Turkish reads in the interface's language", async () => {
    const user = userEvent.setup();
    workspace("claude", {
      install_item: () => {
        throw "Arşivde SKILL.md bulunamadı.";
      },
    });
    await user.click(within(await card("Deck")).getByRole("button", { name: "Install Deck" }));
    await user.click(await screen.findByRole("button", { name: "Details" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect(await within(sheet).findByText("No SKILL.md in the archive.")).toBeInTheDocument();
  });

  test("a change the system refused names the folder and what to do, in both languages", async () => {
    const user = userEvent.setup();
    workspace("claude", {
      install_item: () => {
        throw refusals.refusedInstall;
      },
    });
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    await user.click(await screen.findByRole("button", { name: "Details" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect(await within(sheet).findByText("Could not install to Claude Code.")).toBeInTheDocument();
    expect(
      within(sheet).getByText("QUV skills may not write in the folder /home/ada. Make it writable for the user that runs QUV skills, then try again."),
    ).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(within(sheet).getByText("Claude Code ajanına kurulamadı.")).toBeInTheDocument();
    expect(within(sheet).getByText(refusals.refusedInstall)).toBeInTheDocument();
  });

  test.each([
    {
      what: "for an empty folder at the skill's name names the folder and the way out",
      refusal: recovery.emptyFolderInstallRefusal,
      english:
        "The folder /home/ada/.claude/skills/algorithmic-art holds this skill’s name but is empty. It holds nothing: remove it, then try again.",
    },
    {
      what: "where the file system does not tell why names both causes and both ways out",
      refusal: refusals.refusedInstallCauseUntold,
      english:
        "QUV skills cannot write in the folder /home/ada, and the file system does not tell why: QUV skills may not write there, or the folder is marked immutable. Make the folder writable for the user that runs QUV skills, or clear its mark (sudo chattr -i), then try again.",
    },
  ])("an install refused $what, in both languages", async ({ refusal, english }) => {
    const user = userEvent.setup();
    workspace("claude", {
      install_item: () => {
        throw refusal;
      },
    });
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    await user.click(await screen.findByRole("button", { name: "Details" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect(await within(sheet).findByText(english)).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(within(sheet).getByText(refusal)).toBeInTheDocument();
  });

  test("without a saved destination the dialog asks, saves the pick and then queues", async () => {
    const user = userEvent.setup();
    const fake = workspace("", { install_item: (args) => fake.record(String(args.id), String(args.agentId)) });
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    const dialog = await screen.findByRole("dialog", { name: "Install Dots to…" });
    expect(within(dialog).getByRole("radio", { name: /Claude Code/ })).toBeChecked();
    expect(within(dialog).getByRole("radio", { name: /Claude Code/ })).toHaveFocus();
    await user.click(within(dialog).getByRole("radio", { name: /Codex/ }));
    await user.keyboard("{Enter}");
    await waitFor(() => expect(fake.invoke).toHaveBeenCalledWith("install_item", { id: "mcp:dots", agentId: "codex" }, expect.any(String)));
    expect(fake.invoke).toHaveBeenCalledWith("save_preferences", { preferences: { theme: "system", layout: "grid", target: "codex" } });
  });

  test("the dialog names the configuration file for a server and the skills folder for a skill", async () => {
    const user = userEvent.setup();
    workspace("", {});
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    const forServer = await screen.findByRole("dialog", { name: "Install Dots to…" });
    expect(within(forServer).getByText("~/.codex/config.toml")).toBeInTheDocument();
    expect(within(forServer).queryByText("~/.codex/skills")).toBeNull();
    expect(within(forServer).queryByText(/local skills/)).toBeNull();
    await user.click(within(forServer).getByRole("button", { name: "Cancel" }));
    await user.click(within(await card("Deck")).getByRole("button", { name: "Install Deck" }));
    const forSkill = await screen.findByRole("dialog", { name: "Install Deck to…" });
    expect(within(forSkill).getByText("~/.codex/skills")).toBeInTheDocument();
    expect(within(forSkill).getAllByText("2 local skills")).toHaveLength(2);
  });

  test("each agent keeps one figure in the destination dialog, on the island and in the queue", async () => {
    const user = userEvent.setup();
    // Claude Code and Cursor as the host finds them: Cursor is drawn as its own figure, not as Claude Code's.
    workspace("", { install_item: () => new Promise(() => {}) }, true, host.agents);
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    const dialog = await screen.findByRole("dialog", { name: "Install Dots to…" });
    expect([...dialog.querySelectorAll("svg.pixel-agent")].map((svg) => svg.getAttribute("class"))).toEqual([
      "pixel-agent pixel-claude destination-art",
      "pixel-agent pixel-cursor destination-art",
    ]);
    await user.click(within(dialog).getByRole("radio", { name: /Cursor/ }));
    await user.keyboard("{Enter}");
    const island = await screen.findByRole("button", { name: "Installing Dots in Cursor. Open the install queue" });
    expect(island.querySelector(".agent-figure")).toHaveAttribute("data-agent", "cursor");
    await user.click(island);
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    expect([...sheet.querySelectorAll(".agent-figure")].map((figure) => figure.getAttribute("data-agent"))).toEqual(["cursor"]);
  });

  test("outside the desktop app an install opens the item instead of queuing", async () => {
    const user = userEvent.setup();
    const fake = workspace("claude", {}, false);
    await user.click(within(await card("Dots")).getByRole("button", { name: "Install Dots" }));
    expect(fake.invoke.mock.calls.map(([name]) => name)).not.toContain("install_item");
    expect(screen.getByRole("button", { name: "Install queue" })).toBeInTheDocument();
  });
});

describe("Today's story and the cart", () => {
  const tools = ["Alpha", "Beta", "Gamma"].map((name) => makeItem({ id: name.toLowerCase(), name, repo: `o/${name.toLowerCase()}` }));
  const storySheet = async (user: ReturnType<typeof userEvent.setup>) => {
    await user.click(await screen.findByRole("button", { name: /^(Read story|Hikâyeyi oku)$/ }));
    return screen.findByRole("dialog", { name: /^(Staff picks this week|Bu haftanın seçkileri)$/ });
  };
  const footerButtons = (sheet: HTMLElement) => [...sheet.querySelectorAll(".ui-dialog-footer button")].map((button) => button.textContent);
  const closeSheet = (user: ReturnType<typeof userEvent.setup>, sheet: HTMLElement) => user.click(within(sheet).getByRole("button", { name: /^(Close|Kapat)$/ }));

  test("offers only the tools left to install on the cart's agents, and nothing once every one is installed, in both languages", async () => {
    const user = userEvent.setup();
    const fake = workspace("claude", { install_item: (args) => fake.record(String(args.id), String(args.agentId)) }, true, [claude, codex], tools);
    let sheet = await storySheet(user);
    expect(footerButtons(sheet)).toEqual(["Get all 3"]);

    // One tool installed from the sheet: the other two are left.
    await user.click(within(sheet).getByRole("button", { name: "Install Alpha" }));
    expect(await within(sheet).findByRole("button", { name: "Installed Alpha. Manage" })).toBeInTheDocument();
    await waitFor(() => expect(footerButtons(sheet)).toEqual(["Get 2 of 3"]));
    act(() => LanguageStore.setLanguage("tr"));
    expect(footerButtons(sheet)).toEqual(["Kurulabilen 2 aracı al"]);
    act(() => LanguageStore.setLanguage("en"));
    await user.click(within(sheet).getByRole("button", { name: "Get 2 of 3" }));

    const queue = await screen.findByRole("dialog", { name: "Install queue" });
    const rows = within(queue).getAllByRole("button", { name: /^Remove .+ from the queue$/ });
    expect(rows.map((remove) => remove.getAttribute("aria-label"))).toEqual(["Remove Beta from the queue", "Remove Gamma from the queue"]);
    expect(within(queue).queryByText("Installed or queued for the selected agents.")).toBeNull();
    await user.click(within(queue).getByRole("button", { name: "Install 2 tools" }));
    await waitFor(() => expect(within(queue).getAllByText("Installed to Claude Code. Open a new session to use it.")).toHaveLength(2));
    await user.click(within(queue).getByRole("button", { name: "Close install queue" }));

    // Every tool installed: the sheet and the story offer nothing more to get, in either language.
    sheet = await storySheet(user);
    for (const name of ["Alpha", "Beta", "Gamma"]) expect(within(sheet).getByRole("button", { name: `Installed ${name}. Manage` })).toBeInTheDocument();
    expect(footerButtons(sheet)).toEqual([]);
    act(() => LanguageStore.setLanguage("tr"));
    expect(footerButtons(sheet)).toEqual([]);
    await closeSheet(user, sheet);
    expect(screen.getByRole("button", { name: "Alpha aç" })).toBeInTheDocument();
  });
});

describe("the cart and an agent whose settings file cannot be read", () => {
  // Cursor's settings file holds a comment, which its strict JSON does not allow, as the host reports it.
  const reason = "JSON: comments are not allowed at line 2 column 3";

  test("holds back a server for that agent and says why, in both languages, while a skill still goes there", async () => {
    const user = userEvent.setup();
    const fake = workspace(
      "cursor",
      {
        agent_health: () => host.agentHealth,
        query_catalog: () => ({ items: [host.server, hostSkill], total: 2, page: 0, pageSize: 40, origin: "local" }),
        install_item: (args) => fake.record(String(args.id), String(args.agentId)),
      },
      true,
      host.agents,
    );
    // Both go to the cart from Browse, without opening either item, so only the cart asks for the agents' health.
    for (const item of [host.server, hostSkill]) await user.click(await screen.findByRole("checkbox", { name: `Select ${item.name} for batch install` }));
    await user.click(screen.getByRole("button", { name: "Add to queue" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    const line = sheet.querySelector(".queue-readiness")!;
    const submit = () => within(sheet).getByRole("button", { name: /^Install \d tools?$/ });
    await waitFor(() => expect(line).toHaveTextContent("A selected agent’s settings file cannot be read. Fix the file or choose another agent."));
    expect(fake.invoke).toHaveBeenCalledWith("agent_health", {});
    const serverRow = within(sheet).getByText(host.server.name).closest("li")!;
    const skillRow = within(sheet).getByText(hostSkill.name).closest("li")!;
    expect(serverRow).toHaveAttribute("data-state", "unreadable");
    expect(serverRow).toHaveTextContent(`Cursor · Config unreadable: ${reason}`);
    expect(skillRow).toHaveAttribute("data-state", "ready");
    expect(skillRow).not.toHaveTextContent("Config unreadable");
    expect(submit()).toBeDisabled();

    act(() => LanguageStore.setLanguage("tr"));
    expect(line).toHaveTextContent("Seçili ajanın ayar dosyası okunamıyor. Dosyayı düzelt ya da başka bir ajan seç.");
    expect(serverRow).toHaveTextContent(`Cursor · Ayar okunamıyor: ${reason}`);
    act(() => LanguageStore.setLanguage("en"));

    // The server goes to Claude Code instead; the skill, which leaves the settings file alone, still goes to Cursor.
    await user.click(within(serverRow).getByRole("button", { name: "Change" }));
    await user.click(within(serverRow).getByRole("button", { name: "Cursor" }));
    await user.click(within(serverRow).getByRole("button", { name: "Claude Code" }));
    expect(line).toHaveTextContent("2 installs · 2 agents");
    expect(fake.invoke.mock.calls.map(([name]) => name)).not.toContain("install_item");
    expect(submit()).toHaveTextContent("Install 2 tools");
    await user.click(submit());
    await waitFor(() => expect(fake.invoke).toHaveBeenCalledWith("install_item", { id: hostSkill.id, agentId: "cursor" }, expect.any(String)));
    expect(fake.invoke).toHaveBeenCalledWith("install_item", { id: host.server.id, agentId: "claude" }, expect.any(String));
    expect(fake.invoke).not.toHaveBeenCalledWith("install_item", { id: host.server.id, agentId: "cursor" }, expect.any(String));
  });
});

describe("the queue sheet", () => {
  test("takes the focus to its close button, cycles Tab inside, and hands Ctrl+K to the quick search", async () => {
    const user = userEvent.setup();
    workspace("claude", {});
    document.documentElement.dataset.motion = "reduced";
    await user.click(await screen.findByRole("button", { name: "Install queue" }));
    const sheet = await screen.findByRole("dialog", { name: "Install queue" });
    const close = within(sheet).getByRole("button", { name: "Close install queue" });
    expect(close).toHaveFocus();
    expect(within(sheet).getByText("Nothing to install yet")).toBeInTheDocument();
    const buttons = within(sheet).getAllByRole("button");
    await user.keyboard("{Shift>}{Tab}{/Shift}");
    expect(buttons[buttons.length - 1]).toHaveFocus();
    await user.keyboard("{Tab}");
    expect(close).toHaveFocus();
    await user.keyboard("{Control>}k{/Control}");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Install queue" })).toBeNull());
    expect(document.querySelector(".workspace")).toHaveAttribute("data-quick-search");
    delete document.documentElement.dataset.motion;
  });
});
