import { describe, expect, test, vi } from "vitest";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import type { CatalogItem, Envelope } from "../bridge/types";
import SourceDetail from "./SourceDetail";
import { pickDocument } from "./GitHubSourceView";
import type { DetailSection, ReadSource } from "./types";
import * as siteItem from "../test/host-answers/siteItem";

const REV = "c".repeat(40);
const envelope = (data: unknown, patch: Partial<Envelope> = {}): Envelope => ({ data, fetchedAt: 1_700_000_000, stale: false, warning: null, ...patch });
const github = makeItem({ id: "deck", name: "Deck", repo: "o/deck", source: "https://github.com/o/deck" });

function files(names: string[]) {
  return names.map((name) => ({ name, path: `skills/deck/${name}`, type: name.includes(".") ? "file" : "dir" }));
}

function show(item: CatalogItem, read: ReadSource, section: DetailSection = "overview") {
  const onSection = vi.fn();
  const host = hostServices({ site_skill_updates: () => [] });
  const view = (current: DetailSection) => (
    <ServicesProvider services={host.services}>
      <main className="workspace-main">
        <SourceDetail item={item} section={current} onSection={onSection} favorite={false} onFavorite={() => undefined} onBack={() => undefined} readSource={read} liveSource />
      </main>
    </ServicesProvider>
  );
  const result = render(view(section));
  return { ...result, onSection, show: (next: DetailSection) => result.rerender(view(next)) };
}

function reader(listing: string[], extra: Partial<Record<string, (path: string, page: number) => unknown>> = {}) {
  return vi.fn<ReadSource>(async (_id, section, path = "", _revision, page = 1) => {
    if (extra[section]) return envelope(extra[section]!(path, page));
    if (section === "overview") return envelope({ repo: "o/deck", root: "skills/deck", revision: REV, url: "https://github.com/o/deck", defaultBranch: "main" });
    if (section === "files") return envelope(files(listing));
    if (section === "file" || section === "repo-readme") return envelope({ text: `# From ${path || "repo"}`, path: path || "README.md", url: "https://github.com/o/deck/blob/x/README.md" });
    return envelope([]);
  });
}

describe("GitHub view", () => {
  test.each([
    ["auto takes README before SKILL.md", ["SKILL.md", "readme.markdown"], "auto", "readme.markdown"],
    ["auto falls back to SKILL.md", ["skill.md", "notes.md"], "auto", "skill.md"],
    ["skill takes only SKILL.md", ["README.md", "SKILL.md"], "skill", "SKILL.md"],
    ["a folder named README is no document", ["README"], "skill", undefined],
  ] as const)("%s", (_name, names, choice, expected) => {
    const entries = names.map((name) => ({ name, path: name, type: name === "README" && choice === "skill" ? "dir" : "file" }));
    expect(pickDocument(entries, choice)?.name).toBe(expected);
  });

  test("the overview shows the README of the skill's folder, read at the overview's revision, with links resolved on GitHub", async () => {
    const read = reader(["SKILL.md", "README.md"], { file: () => ({ text: "See [guide](docs/guide.md).", path: "skills/deck/README.md" }) });
    show(github, read);
    expect(await screen.findByRole("link", { name: "guide" })).toHaveAttribute("href", `https://github.com/o/deck/blob/${REV}/skills/deck/docs/guide.md`);
    expect(read).toHaveBeenCalledWith("deck", "files", "skills/deck", REV, 1, false);
    expect(read).toHaveBeenCalledWith("deck", "file", "skills/deck/README.md", REV, 1, false);
  });

  test("a folder without README or SKILL.md offers the files and the repository document", async () => {
    const { onSection } = show(github, reader(["notes.txt"]));
    expect(await screen.findByText("This folder has no overview document.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Browse files" }));
    expect(onSection).toHaveBeenCalledWith("files");
    await userEvent.click(screen.getByRole("button", { name: "Open repository document" }));
    expect(await screen.findByRole("heading", { name: "From repo" })).toBeInTheDocument();
  });

  test("refresh is true only for the read after the click; changing folder afterwards reads without it", async () => {
    const read = reader(["docs", "SKILL.md"]);
    const view = show(github, read, "files");
    await screen.findByRole("button", { name: /docs/ });
    await userEvent.click(screen.getByRole("button", { name: "Refresh source data" }));
    await waitFor(() => expect(read).toHaveBeenCalledWith("deck", "files", "skills/deck", REV, 1, true));
    await userEvent.click(await screen.findByRole("button", { name: /docs/ }));
    await waitFor(() => expect(read).toHaveBeenLastCalledWith("deck", "files", "skills/deck/docs", REV, 1, false));
    expect(read.mock.calls.filter((call) => call[1] === "overview")).toHaveLength(1);
    view.unmount();
  });

  test("an answer of a superseded run is dropped", async () => {
    let releaseSlow: () => void = () => {};
    const read = reader(["a", "b"], {});
    read.mockImplementation(async (_id, section, path = "") => {
      if (section === "overview") return envelope({ repo: "o/deck", root: "", revision: REV });
      if (section === "files" && path === "a") {
        await new Promise<void>((resolve) => (releaseSlow = resolve));
        return envelope([{ name: "from-a.md", path: "a/from-a.md", type: "file" }]);
      }
      if (section === "files" && path === "b") return envelope([{ name: "from-b.md", path: "b/from-b.md", type: "file" }]);
      return envelope([{ name: "a", path: "a", type: "dir" }, { name: "b", path: "b", type: "dir" }]);
    });
    show(github, read, "files");
    await userEvent.click(await screen.findByRole("button", { name: /^a/ }));
    await userEvent.click(await screen.findByRole("button", { name: "Repository root" }));
    await userEvent.click(await screen.findByRole("button", { name: /^b/ }));
    expect(await screen.findByRole("button", { name: /from-b/ })).toBeInTheDocument();
    await act(async () => releaseSlow());
    expect(screen.queryByRole("button", { name: /from-a/ })).toBeNull();
  });

  test("20 commits enable Older; 19 on the next page disable it; page 1 disables Newer", async () => {
    const commits = (count: number) => Array.from({ length: count }, (_, i) => ({ sha: `${i}abcdef`, commit: { message: `m${i}`, author: { name: "ada", date: "2025-01-01" } } }));
    const read = reader([], { commits: (_path, page) => commits(page === 1 ? 20 : 19) });
    show(github, read, "commits");
    const older = await screen.findByRole("button", { name: "Older" });
    expect(older).toBeEnabled();
    expect(screen.getByRole("button", { name: "Newer" })).toBeDisabled();
    await userEvent.click(older);
    await waitFor(() => expect(screen.getByText("Page 2")).toBeInTheDocument());
    await waitFor(() => expect(screen.getByRole("button", { name: "Older" })).toBeDisabled());
    expect(screen.getByRole("button", { name: "Newer" })).toBeEnabled();
    expect(read).toHaveBeenLastCalledWith("deck", "commits", "", REV, 2, false);
  });

  test("a failed section read shows the error with details; Try again reads it with refresh", async () => {
    let fail = true;
    const read = reader(["SKILL.md"], {});
    const base = read.getMockImplementation()!;
    read.mockImplementation(async (...args) => {
      if (args[1] === "files" && fail) throw "GitHub rate limit";
      return base(...args);
    });
    show(github, read);
    expect(await screen.findByText("This content cannot be opened right now")).toBeInTheDocument();
    expect(screen.getByText("GitHub rate limit")).toBeInTheDocument();
    fail = false;
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(read).toHaveBeenCalledWith("deck", "files", "skills/deck", REV, 1, true));
  });

  test("a stale section shows its warning and fetch time; a zero revision shows as the desktop app", async () => {
    const read = vi.fn<ReadSource>(async (_id, section) => {
      if (section === "overview") return envelope({ repo: "o/deck", root: "", revision: "0".repeat(40) });
      if (section === "files") return envelope([{ name: "README.md", path: "README.md", type: "file" }]);
      return envelope({ text: "hi", path: "README.md" }, { stale: true, warning: "GitHub could not be reached." });
    });
    const view = show(github, read);
    const banner = await screen.findByText(/Showing cached content\./);
    expect(banner).toHaveTextContent(/GitHub could not be reached\. Last fetched: /);
    view.show("source");
    expect(await screen.findByText("Desktop app")).toBeInTheDocument();
  });
});

describe("a source that answered not found", () => {
  const missing = "Kaynak bulunamadı veya herkese açık değil.";
  test.each([
    ["a GitHub repository", github],
    ["a registry entry", makeItem({ id: "mcp:x", type: "mcp", repo: "", source: "https://registry.modelcontextprotocol.io/v0.1/servers/x" })],
  ])("%s is named missing, not a connection problem", async (_name, item) => {
    show(item, vi.fn<ReadSource>(async () => Promise.reject(missing)));
    expect(await screen.findByText("This source could not be found")).toBeInTheDocument();
    expect(screen.getByText("The source was not found or is not public.")).toBeInTheDocument();
    expect(screen.queryByText(/Check (the|your) connection/)).toBeNull();
  });
});

describe("registry and other sources", () => {
  test("a GitHub page without a repo opens the registry view; a failure reads Content is unavailable", async () => {
    const item = makeItem({ id: "mcp:x", type: "mcp", repo: "", source: "https://github.com/o/x" });
    show(item, vi.fn<ReadSource>(async () => Promise.reject("Bu kaynağın GitHub içeriği desteklenmiyor. Yayıncı sayfasını açabilirsin.")));
    expect(await screen.findByText("Content is unavailable")).toBeInTheDocument();
    // The back end's own text, shown as the technical details, reads in the interface's language.
    expect(screen.getByText("GitHub content of this source is not supported. You can open the publisher’s page.")).toBeInTheDocument();
  });

  test("a registry entry without remotes, packages and repository says so on the source section", async () => {
    const item = makeItem({ id: "mcp:x", type: "mcp", repo: "", source: "https://registry.modelcontextprotocol.io/v0.1/servers/x" });
    show(item, vi.fn<ReadSource>(async () => envelope({ kind: "registry", title: "X server", version: "1.2" })), "source");
    expect(await screen.findByText("No endpoints or packages listed.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 1, name: "X server" })).toBeInTheDocument();
  });

  test("a source no reader knows shows the description and reads nothing", async () => {
    const read = vi.fn<ReadSource>();
    show(makeItem({ id: "local", repo: "", source: "https://example.com/tool", description: "Does things." }), read);
    expect(await screen.findByText("Does things.", { selector: ".detail-description-only" })).toBeInTheDocument();
    expect(screen.queryByText("Content is unavailable")).toBeNull();
    expect(read).not.toHaveBeenCalled();
  });
});

describe("an item whose source page is on the service's site", () => {
  // As the host first lists it: the site's page is the source, and no recipe names a publisher yet.
  const onSite = siteItem.listed;

  test("listed again after its recipe was resolved, it is the resolved item, so its page reads the same registry entry", () => {
    expect(siteItem.listedAgain).toEqual(siteItem.resolved);
    expect(siteItem.listedAgain.source).not.toBe(onSite.source);
  });

  test("shows what the record holds, reads nothing and opens the page on the site", async () => {
    const read = vi.fn<ReadSource>();
    const host = hostServices({ site_skill_updates: () => [], site_flow_open: () => "flow-1" });
    render(
      <ServicesProvider services={host.services}>
        <main className="workspace-main">
          <SourceDetail item={onSite} section="overview" onSection={vi.fn()} favorite={false} onFavorite={() => undefined} onBack={() => undefined} readSource={read} liveSource />
        </main>
      </ServicesProvider>,
    );
    expect(await screen.findByText(onSite.description, { selector: ".detail-description-only" })).toBeInTheDocument();
    const about = screen.getByRole("complementary", { name: "About this tool" });
    expect(screen.getByText(/This tool’s source page is on quvskills\.com/)).toBeInTheDocument();
    expect(screen.queryByText(/Check (the|your) connection/)).toBeNull();
    expect(read).not.toHaveBeenCalled();

    await userEvent.click(within(about).getByRole("link", { name: "Open it on quvskills.com" }));
    await waitFor(() => expect(host.invoke).toHaveBeenCalledWith("site_flow_open", { request: { kind: "page", path: "k/1password" } }));
  });

  test("its source section lists where it is listed; the row as first listed names no publisher and shows no 'by'", async () => {
    show(siteItem.listed, vi.fn<ReadSource>(), "source");
    expect(await screen.findByRole("link", { name: "Open it on quvskills.com" })).toBeInTheDocument();
    expect(within(screen.getByRole("region", { name: "Source" })).getByText("quvskills.com")).toBeInTheDocument();
    expect(document.querySelector(".detail-kicker")).toHaveTextContent(/^Skill$/);
    expect(within(screen.getByRole("complementary", { name: "About this tool" })).getAllByText("—")).not.toHaveLength(0);
  });

  test.each([
    ["another item's page on the site", "https://quvskills.com/k/other"],
    ["a page below the item's", "https://quvskills.com/k/1password/extra"],
  ])("%s is no page of this item: the registry reader is asked", async (_name, source) => {
    const read = vi.fn<ReadSource>(async () => Promise.reject("Bu kaynak uygulama içinde gösterilemiyor."));
    show({ ...siteItem.resolved, source }, read);
    await waitFor(() => expect(read).toHaveBeenCalledWith("quv-live:1password", "external", "", "", 1, false));
  });
});
