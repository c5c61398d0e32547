import { describe, expect, test, vi } from "vitest";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Agent, CatalogItem } from "../bridge/types";
import type { InstallJob } from "../queue/model";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { makeItem, makePickInfo } from "../test/fixtures";
import { installState, jobPercent, selectedAgents, type InstallSituation } from "./installState";
import { installPlanOf } from "./installPlan";
import { InstallPanel, type InstallPanelInputs } from "./InstallPanel";
import { ItemSheet, type ItemSheetProps } from "./ItemSheet";
import { itemPublisher } from "./publisher";
import * as siteItem from "../test/host-answers/siteItem";
import { kindLabel, methodText, trustKind, trustLabel, trustTone } from "./trust";

const agent = (id: string, patch: Partial<Agent> = {}): Agent =>
  ({ id, name: id.toUpperCase(), detected: true, evidence: "", skillCount: 0, root: "", skills: `/home/u/.${id}/skills`, config: `/home/u/.${id}.json`, binary: null, command: "", ...patch }) as Agent;
const job = (agentId: string, patch: Partial<InstallJob>): InstallJob =>
  ({ id: agentId, item: makeItem({ id: "x" }), agentId, status: "running", stage: "download", message: "", bytes: 0, total: null, ...patch }) as InstallJob;
const pinned = makeItem({ id: "pdf", name: "pdf" });
const server = makeItem({ id: "mcp:dots", type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://dots.test/mcp" } } });
const unreadableClaude = (id: string) => (id === "claude" ? "JSON: expected value at line 1 column 1" : undefined);

function situation(patch: Partial<InstallSituation> = {}): InstallSituation {
  return { item: pinned, agents: [agent("claude"), agent("codex")], native: true, targets: [], installedOn: () => false, jobFor: () => undefined, ...patch };
}

describe("trust kind", () => {
  test.each([
    ["agent", { install: null, pick: makePickInfo({ id: "p", setup: [{ agent: "claude", name: "Claude", command: "claude mcp add", note: {} }] }) }, "Official setup", "outline", "Through the agent"],
    ["pinned", {}, "Pinned source", "success", "Skill and supporting files"],
    ["remote", { type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://x" } } }, "HTTPS recipe", "outline", "Remote HTTP connection"],
    ["local", { type: "mcp", install: { kind: "mcp", config: { type: "stdio", command: "npx", args: ["-y", "x"] } } }, "Local command", "warning", "Local command"],
    ["registry", { install: { kind: "skill", provider: "clawhub", owner: "o", slug: "s" } }, "Registry recipe", "outline", "Skill and supporting files"],
    ["catalog", { id: "quv-live:deck", install: null }, "QUV catalog", "outline", "Publisher’s guide"],
    ["unverified", { install: null }, "Unverified", "warning", "Publisher’s guide"],
  ] as [string, Partial<CatalogItem>, string, string, string][])("%s", (kind, patch, label, tone, method) => {
    const item = makeItem({ id: "deck", ...patch });
    expect([trustKind(item), trustLabel(trustKind(item)), trustTone(trustKind(item)), methodText(item)]).toEqual([kind, label, tone, method]);
  });

  test("kind labels", () => {
    expect([kindLabel(pinned), kindLabel(makeItem({ id: "m", type: "mcp" }))]).toEqual(["Skill", "MCP server"]);
  });
});

describe("installState", () => {
  test.each([
    ["a staff pick set up by hand", { item: makeItem({ id: "p", install: null, pick: makePickInfo({ id: "p", setup: [{ agent: "claude", name: "C", command: "c", note: {} }] }) }) }, { kind: "setup" }],
    ["no recipe", { item: makeItem({ id: "s", install: null }) }, { kind: "source" }],
    ["a running job of 50 of 200 bytes", { jobFor: (id: string) => (id === "codex" ? job(id, { bytes: 50, total: 200 }) : undefined) }, { kind: "installing", progress: 25, queued: false }],
    ["a running job at done", { jobFor: () => job("claude", { stage: "done" }) }, { kind: "installing", progress: 100, queued: false }],
    ["a running job without a total", { jobFor: () => job("claude", {}) }, { kind: "installing", progress: undefined, queued: false }],
    ["a waiting job", { jobFor: () => job("claude", { status: "waiting" }) }, { kind: "installing", progress: undefined, queued: true }],
    ["the preview", { native: false, targets: ["claude"] }, { kind: "agents" }],
    ["no detected agent", { agents: [agent("claude", { detected: false })] }, { kind: "agents" }],
    ["two selected", { targets: ["claude", "codex"] }, { kind: "install", count: 2 }],
    ["one selected", { targets: ["codex"] }, { kind: "install", count: 1 }],
    ["installed everywhere", { installedOn: () => true }, { kind: "installed" }],
    ["a target no longer detected", { targets: ["cursor"] }, { kind: "select", reason: "unavailable" }],
    ["targets already installed", { targets: ["claude"], installedOn: (id: string) => id === "claude" }, { kind: "select", reason: "done" }],
    ["nothing chosen", {}, { kind: "select", reason: "none" }],
    ["a server's only target cannot read its settings", { item: server, targets: ["claude"], configProblem: unreadableClaude }, { kind: "select", reason: "unreadable" }],
    ["a server goes to the target that reads its settings", { item: server, targets: ["claude", "codex"], configProblem: unreadableClaude }, { kind: "install", count: 1 }],
    ["a skill leaves the settings alone", { targets: ["claude"], configProblem: unreadableClaude }, { kind: "install", count: 1 }],
  ] as [string, Partial<InstallSituation>, unknown][])("%s", (_name, patch, expected) => {
    expect(installState(situation(patch))).toEqual(expected);
  });

  test("selected agents are ready targets only; job percent", () => {
    expect(selectedAgents(situation({ targets: ["codex", "claude"], installedOn: (id) => id === "claude" }))).toEqual(["codex"]);
    expect([jobPercent({ stage: "write", bytes: 3, total: 0 }), jobPercent({ stage: "done", bytes: 0, total: null })]).toEqual([undefined, 100]);
  });
});

describe("installPlanOf", () => {
  const agents = [agent("claude"), agent("win", { skills: "C:\\Users\\u\\.win\\skills" }), agent("codex")];
  test.each([
    ["pinned in a folder, named by the item", makeItem({ id: "a", name: "pdf", install: { kind: "skill", repo: "o/r", revision: "b".repeat(40), directory: "skills/pdf" } }), "skills/pdf/SKILL.md", ["/home/u/.claude/skills/pdf", "C:\\Users\\u\\.win\\skills\\pdf"]],
    ["directory \".\"", makeItem({ id: "a", name: "x", install: { kind: "skill", repo: "o/r", revision: "b".repeat(40), directory: "." } }), "SKILL.md", ["/home/u/.claude/skills/x", "C:\\Users\\u\\.win\\skills\\x"]],
    ["the recipe's folder wins over the name", makeItem({ id: "a", name: "Bad Name!", install: { kind: "skill", repo: "o/r", revision: "b".repeat(40), directory: "", folder: "bad-name" } }), "SKILL.md", ["/home/u/.claude/skills/bad-name", "C:\\Users\\u\\.win\\skills\\bad-name"]],
    ["a registry skill, by its slug", makeItem({ id: "a", name: "Deck Tool", install: { kind: "skill", provider: "clawhub", owner: "ada", slug: "deck" } }), "clawhub.ai/ada/deck · SKILL.md", ["/home/u/.claude/skills/deck", "C:\\Users\\u\\.win\\skills\\deck"]],
    ["a remote server", makeItem({ id: "a", type: "mcp", install: { kind: "mcp", config: { type: "http", url: "https://x.test/mcp" } } }), "https://x.test/mcp", ["/home/u/.claude.json", "/home/u/.win.json"]],
    ["a local server", makeItem({ id: "a", type: "mcp", install: { kind: "mcp", config: { type: "stdio", command: "npx", args: ["-y", "pkg"] } } }), "npx -y pkg", ["/home/u/.claude.json", "/home/u/.win.json"]],
  ])("%s", (_name, item, source, paths) => {
    const plan = installPlanOf(item, agents, ["win", "claude"])!;
    expect(plan.source).toBe(source);
    expect(plan.destinations.map((d) => d.path)).toEqual(paths);
  });

  test("no recipe, no plan", () => {
    expect(installPlanOf(makeItem({ id: "a", install: null }), agents, [])).toBeUndefined();
  });
});

function panelInputs(patch: Partial<InstallPanelInputs> = {}): InstallPanelInputs {
  return {
    ...situation(),
    inCart: false,
    onCart: vi.fn(),
    onTargets: vi.fn(),
    onInstall: vi.fn(),
    onManageAgents: vi.fn(),
    onOpenSource: vi.fn(),
    ...patch,
  };
}

describe("InstallPanel", () => {
  test("two targets install in both agents", async () => {
    const inputs = panelInputs({ targets: ["claude", "codex"] });
    render(<InstallPanel {...inputs} />);
    expect(screen.getByRole("status")).toHaveTextContent("Ready for 2 agents.");
    await userEvent.click(screen.getByRole("button", { name: "Install in 2 agents" }));
    expect(inputs.onInstall).toHaveBeenCalledWith(["claude", "codex"]);
  });

  test("ticking an agent adds it to the targets; an unavailable target disables the button", async () => {
    const inputs = panelInputs({ targets: ["cursor"] });
    render(<InstallPanel {...inputs} />);
    expect(screen.getByRole("status")).toHaveTextContent("A selected agent is unavailable. Choose another.");
    expect(screen.getByRole("button", { name: "Install now" })).toBeDisabled();
    await userEvent.click(screen.getByRole("checkbox", { name: /CODEX/ }));
    expect(inputs.onTargets).toHaveBeenCalledWith(["cursor", "codex"]);
  });

  test("the preview lists the first four agents as desktop only", () => {
    render(<InstallPanel {...panelInputs({ native: false, agents: ["a", "b", "c", "d", "e"].map((id) => agent(id, { detected: false })) })} />);
    expect(screen.getAllByText("Desktop app only")).toHaveLength(4);
    expect(screen.getByRole("status")).toHaveTextContent("Installs run in the desktop app.");
  });

  test("without a recipe or guide, the source opens only after the browser confirmation", async () => {
    const inputs = panelInputs({ item: makeItem({ id: "s", install: null, source: "https://github.com/o/r" }) });
    render(<InstallPanel {...inputs} />);
    await userEvent.click(screen.getByRole("button", { name: "Open publisher source" }));
    expect(inputs.onOpenSource).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Open in browser" }));
    expect(inputs.onOpenSource).toHaveBeenCalledOnce();
  });

  test("a staff pick's multi-line command copies as commands; a refused copy selects it", async () => {
    const item = makeItem({ id: "p", install: null, pick: makePickInfo({ id: "p", setup: [{ agent: "claude", name: "Claude", command: "a\nb", note: {} }] }) });
    render(<InstallPanel {...panelInputs({ item })} />);
    const write = vi.fn().mockRejectedValue(new Error("no"));
    Object.defineProperty(navigator, "clipboard", { value: { writeText: write }, configurable: true });
    await userEvent.click(screen.getByRole("button", { name: "Copy commands" }));
    expect(write).toHaveBeenCalledWith("a\nb");
    expect(screen.getByText("Could not copy. The command is selected; copy it with the keyboard.")).toBeInTheDocument();
    expect(window.getSelection()?.toString()).toBe("a\nb");
  });

  test("an agent with several steps offers one choice and shows every step, each copied by its place", async () => {
    const step = (agentId: string, command: string) => ({ agent: agentId, name: agentId, command, note: {} });
    const setup = [step("claude", "/plugin marketplace add o/r"), step("claude", "/plugin install p@o"), step("claude", "git clone x"), step("codex", "ask codex")];
    const item = makeItem({ id: "p", install: null, pick: makePickInfo({ id: "p", setup }) });
    render(<InstallPanel {...panelInputs({ item })} />);
    expect(screen.getAllByRole("radio").map((radio) => radio.getAttribute("aria-label"))).toEqual(["CLAUDE, Detected", "CODEX, Detected"]);
    expect(screen.getAllByText(/^Step \d of 3$/).map((node) => node.textContent)).toEqual(["Step 1 of 3", "Step 2 of 3", "Step 3 of 3"]);
    const write = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText: write }, configurable: true });
    await userEvent.click(screen.getByRole("button", { name: "Copy command, step 2" }));
    expect(write).toHaveBeenCalledWith("/plugin install p@o");
    expect(screen.getAllByRole("button", { name: /^Copied/ })).toHaveLength(1);
    await userEvent.click(screen.getByRole("radio", { name: "CODEX, Detected" }));
    expect(screen.queryByText(/^Step \d/)).toBeNull();
    expect(screen.getByText("ask codex")).toBeInTheDocument();
  });
});

describe("ItemSheet", () => {
  function sheet(patch: Partial<ItemSheetProps>) {
    const props: ItemSheetProps = {
      item: pinned,
      onClose: vi.fn(),
      favorite: false,
      onFavorite: vi.fn(),
      onPublisher: vi.fn(),
      onTag: vi.fn(),
      onFullDetails: vi.fn(),
      recipe: "idle",
      onRetryRecipe: vi.fn(),
      install: panelInputs(),
      ...patch,
    };
    const host = hostServices({ site_skill_updates: () => [] });
    render(
      <ServicesProvider services={host.services}>
        <ItemSheet {...props} />
      </ServicesProvider>,
    );
    return props;
  }

  test("an item without a license says so in the key facts; the pinned revision shows 12 characters", () => {
    sheet({});
    const list = document.querySelector("dl.facts-list") as HTMLElement;
    expect(list).toHaveAttribute("aria-label", "Key facts");
    expect(within(list).getByText("See the source")).toBeInTheDocument();
    expect(within(list).getByText("a".repeat(12))).toHaveAttribute("title", "a".repeat(40));
    expect(document.querySelector(".stats-row [data-fact=license]")).toBeNull();
  });

  test("a failed recipe check offers a retry; a check under way says so", async () => {
    const props = sheet({ item: makeItem({ id: "quv-live:deck", install: null }), recipe: "failed" });
    expect(screen.getByText("Could not check the install recipe.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(props.onRetryRecipe).toHaveBeenCalled();
    expect(screen.getByText("QUV catalog")).toBeInTheDocument();
  });

  test("opening puts the focus on the sheet's title, where Tab goes on to its first control, not on a column", async () => {
    sheet({});
    const title = screen.getByRole("heading", { name: "pdf" });
    expect(title).toHaveFocus();
    expect(screen.getByRole("region", { name: "About this tool" })).not.toHaveAttribute("tabindex");
    await userEvent.tab();
    expect(screen.getByRole("button", { name: /^Show all tools by / })).toHaveFocus();
  });

  test("a staff pick shows its own label in the byline; the publisher opens its tools", async () => {
    const props = sheet({ item: makeItem({ id: "p", author: "ada", pick: makePickInfo({ id: "p", label: { en: "Staff pick", tr: "Seçki" } }) }) });
    expect(screen.getByRole("dialog")).toHaveTextContent("Staff pick · by ada");
    await userEvent.click(screen.getByRole("button", { name: "Show all tools by ada" }));
    expect(props.onPublisher).toHaveBeenCalledWith("ada");
  });
});

describe("publisher of a site item without a repository", () => {
  test.each([
    ["as the site lists it, with no recipe yet", siteItem.listed, ""],
    ["once its skills-registry recipe names the owner", siteItem.resolved, "steipete"],
    ["listed again, its recipe kept", siteItem.listedAgain, "steipete"],
  ])("%s", (_name, item, publisher) => {
    expect(itemPublisher(item)).toBe(publisher);
  });

  test("the sheet's byline names the recipe's owner, and says no 'by' when the record names nobody", async () => {
    const onPublisher = vi.fn();
    const host = hostServices({ site_skill_updates: () => [] });
    const props = (item: CatalogItem): ItemSheetProps => ({
      item,
      onClose: vi.fn(),
      favorite: false,
      onFavorite: vi.fn(),
      onPublisher,
      onTag: vi.fn(),
      onFullDetails: vi.fn(),
      recipe: "idle",
      onRetryRecipe: vi.fn(),
      install: panelInputs(),
    });
    const { rerender } = render(
      <ServicesProvider services={host.services}>
        <ItemSheet {...props(siteItem.resolved)} />
      </ServicesProvider>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Show all tools by steipete" }));
    expect(onPublisher).toHaveBeenCalledWith("steipete");

    rerender(
      <ServicesProvider services={host.services}>
        <ItemSheet {...props(siteItem.listed)} />
      </ServicesProvider>,
    );
    expect(screen.getByRole("dialog", { description: "Skill" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Show all tools by/ })).toBeNull();
  });
});

describe("in Turkish", () => {
  test("the panel and the trust badge speak Turkish", async () => {
    const { LanguageStore } = await import("../i18n/language");
    LanguageStore.setLanguage("tr");
    try {
      render(<InstallPanel {...panelInputs({ targets: ["claude", "codex"] })} />);
      expect(screen.getByRole("button", { name: "2 ajana kur" })).toBeInTheDocument();
      expect(screen.getByRole("status")).toHaveTextContent("2 ajan için kuruluma hazır.");
      expect(trustLabel(trustKind(pinned))).toBe("Sabit kaynak");
      expect(methodText(makeItem({ id: "s", type: "mcp", install: { kind: "mcp", config: { type: "stdio", command: "npx" } } }))).toBe("Yerel komut");
    } finally {
      LanguageStore.setLanguage("en");
    }
  });
});
