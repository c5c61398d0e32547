import { afterEach, describe, expect, test, vi } from "vitest";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { linkDestination, safeLink } from "./links";
import { readFrontMatter } from "./frontMatter";
import { splitCells, tableOf } from "./markdownTables";
import { chooseSetupStep } from "./setupStep";
import { commandShortcut, isMacPlatform } from "./platform";
import { RoutedLink } from "../item/LinkRouter";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { makeItem, makePickInfo } from "../test/fixtures";
import type { Agent, SetupStep } from "../bridge/types";

afterEach(() => vi.restoreAllMocks());

describe("safeLink and linkDestination", () => {
  test.each([
    ["docs/a.md", "https://github.com/o/r/blob/main/README.md", "https://github.com/o/r/blob/main/docs/a.md"],
    ["http://example.com/", undefined, undefined],
    ["https://user:pw@example.com/", undefined, undefined],
    ["https://user@example.com/", undefined, undefined],
    ["javascript:alert(1)", "https://example.com/", undefined],
    ["not a url", undefined, undefined],
  ])("safeLink(%s, %s)", (address, base, expected) => {
    expect(safeLink(address, base)).toBe(expected);
  });

  test.each([
    ["https://quvskills.com/k/foo?x=1#top", true, { kind: "site", path: "k/foo?x=1#top" }],
    ["https://www.quvskills.com//yardim", true, { kind: "site", path: "yardim" }],
    ["https://quvskills.com/auth/github", true, { kind: "browser", host: "quvskills.com" }],
    ["https://quvskills.com/k/foo", false, { kind: "browser", host: "quvskills.com" }],
    ["https://quvskills.com.evil.test/k/foo", true, { kind: "browser", host: "quvskills.com.evil.test" }],
    ["https://github.com/o/r", true, { kind: "browser", host: "github.com" }],
  ])("linkDestination(%s, native %s)", (address, native, expected) => {
    expect(linkDestination(address, native)).toEqual(expected);
  });

  test("macOS is told by the user agent; iOS devices are not macOS", () => {
    expect(isMacPlatform("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)")).toBe(true);
    expect(isMacPlatform("Mozilla/5.0 (iPad; CPU OS 17 like Mac OS X)")).toBe(false);
    expect(isMacPlatform("Mozilla/5.0 (X11; Linux x86_64)")).toBe(false);
    expect([commandShortcut("K", true), commandShortcut("K", false)]).toEqual(["⌘K", "Ctrl K"]);
  });
});

describe("readFrontMatter", () => {
  test.each([
    ["no front matter keeps the text whole", "# Hi\n---\n", [], "# Hi\n---\n"],
    ["an unclosed block is body", "---\nname: x\n", [], "---\nname: x\n"],
    ["pairs in order, quotes dropped", '---\nname: "pdf"\nversion: \'2\'\n---\n\n\nBody', [["name", "pdf"], ["version", "2"]], "Body"],
    ["a folded block joins its lines", "---\ndescription: >\n  Reads PDFs\n  and forms.\nname: x\n---\nB", [["description", "Reads PDFs and forms."], ["name", "x"]], "B"],
    ["a literal block folds too", "---\nnote: |-\n  one\n  two\n---", [["note", "one two"]], ""],
    ["CRLF line ends", "---\r\nname: x\r\n---\r\nBody\r\n", [["name", "x"]], "Body\n"],
    ["the closing line may end in spaces or tabs", "---\nname: x\n--- \t\nB", [["name", "x"]], "B"],
    ["lines that are not pairs are skipped", "---\n- item\n1x: no\nok_key-2: yes\n---\n", [["ok_key-2", "yes"]], ""],
  ])("%s", (_name, text, meta, body) => {
    expect(readFrontMatter(text)).toEqual({ meta, body });
  });
});

describe("table step", () => {
  test.each([
    ["| a | b |", ["a", "b"]],
    ["a \\| b | c", ["a | b", "c"]],
    ["`x | y` | z |", ["`x | y`", "z"]],
    ["| ends escaped \\|", ["ends escaped |"]],
  ])("cells of %s", (row, cells) => {
    expect(splitCells(row)).toEqual(cells);
  });

  test("aligned table with body rows, missing cells and a following paragraph", () => {
    const found = tableOf("| Name | Size | Mid |\n|:---|---:|:-:|\n| `a|b` | **1** |\n| [x](https://e.test/) | *2* | 3 |\nafter\nthis")!;
    expect(found.table.align).toEqual(["left", "right", "center"]);
    expect(found.table.children).toHaveLength(3);
    const cells = found.table.children[1].children;
    expect(cells[0].children).toEqual([{ type: "inlineCode", value: "a|b" }]);
    expect(cells[1].children[0]).toMatchObject({ type: "strong" });
    expect(cells[2].children).toEqual([]);
    expect(found.table.children[2].children[0].children[0]).toMatchObject({ type: "link", url: "https://e.test/" });
    expect(found.rest).toEqual(["after", "this"]);
  });

  test.each([
    ["three header cells over two delimiter cells", "a | b | c\n--|--"],
    ["no delimiter row", "a | b\nc | d"],
    ["a single line", "a | b"],
    ["a delimiter without a bar", "a | b\n---"],
  ])("%s stays a paragraph", (_name, source) => {
    expect(tableOf(source)).toBeUndefined();
  });
});

describe("chooseSetupStep", () => {
  const step = (agent: string): SetupStep => ({ agent, name: agent, command: `install ${agent}`, note: {} });
  const agent = (id: string, detected = true) => ({ id, name: id, detected }) as Agent;
  const item = makeItem({ id: "p", install: null, pick: makePickInfo({ id: "p", setup: [step("codex"), step("claude-code")] }) });
  const agents = [agent("cursor"), agent("claude-code"), agent("codex", false)];

  test.each([
    ["the chosen agent wins", "codex", [], "codex"],
    ["then the first preferred agent with a step", undefined, ["cursor", "claude-code"], "claude-code"],
    ["then the first detected agent with a step", undefined, [], "claude-code"],
  ])("%s", (_name, chosen, preferred, shown) => {
    expect(chooseSetupStep(item, agents, true, chosen, preferred).step?.agent).toBe(shown);
  });

  test("detected and unsupported agents; none are detected in the preview", () => {
    const inHost = chooseSetupStep(item, agents, true, undefined, []);
    expect(inHost.detected.map((a) => a.id)).toEqual(["claude-code"]);
    expect(inHost.unsupported.map((a) => a.id)).toEqual(["cursor"]);
    const preview = chooseSetupStep(item, agents, false, undefined, []);
    expect([preview.step?.agent, preview.detected, preview.unsupported]).toEqual(["codex", [], []]);
  });

  test("every step of the shown agent is shown with its place; each agent is one choice", () => {
    const several = makeItem({ id: "s", install: null, pick: makePickInfo({ id: "s", setup: [step("codex"), step("claude-code"), { ...step("claude-code"), command: "second" }] }) });
    const choice = chooseSetupStep(several, agents, true, "claude-code", []);
    expect(choice.shown.map(({ step: shown, position }) => [position, shown.command])).toEqual([[1, "install claude-code"], [2, "second"]]);
    expect(choice.choices.map((entry) => entry.agent)).toEqual(["codex", "claude-code"]);
  });

  test("a pick whose steps all run in the project is a library; no pick has no step", () => {
    const library = makeItem({ id: "l", install: null, pick: makePickInfo({ id: "l", setup: [step("project")] }) });
    expect(chooseSetupStep(library, [], true, undefined, []).library).toBe(true);
    expect(chooseSetupStep(makeItem({ id: "n" }), [], true, undefined, [])).toMatchObject({ step: undefined, library: false });
  });
});

describe("RoutedLink", () => {
  function renderLink(href: string, table: Record<string, (args: Record<string, unknown>) => unknown>) {
    const host = hostServices(table);
    render(
      <ServicesProvider services={host.services}>
        <p>
          see <RoutedLink href={href}>the guide</RoutedLink>
        </p>
      </ServicesProvider>,
    );
    return host;
  }

  test("a site page opens in the site window without asking", async () => {
    const host = renderLink("https://quvskills.com/k/foo", { site_flow_open: () => "flow-1" });
    await userEvent.click(screen.getByRole("link", { name: "the guide" }));
    await waitFor(() => expect(host.invoke).toHaveBeenCalledWith("site_flow_open", { request: { kind: "page", path: "k/foo" } }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a sign-in page asks first; staying opens nothing and gives the focus back", async () => {
    const host = renderLink("https://quvskills.com/auth/x", {});
    const link = screen.getByRole("link", { name: "the guide" });
    await userEvent.click(link);
    const stay = await screen.findByRole("button", { name: "Stay in QUV skills" });
    expect(stay).toHaveFocus();
    expect(screen.getByRole("dialog")).toHaveTextContent("This opens quvskills.com in your web browser");
    await userEvent.click(stay);
    expect(host.invoke).not.toHaveBeenCalled();
    await waitFor(() => expect(link).toHaveFocus());
  });

  test("a failed opening offers a retry, which opens the address", async () => {
    let fail = true;
    const host = renderLink("https://example.com/doc", {
      open_document_link: () => {
        if (fail) throw "no browser";
      },
    });
    await userEvent.click(screen.getByRole("link", { name: "the guide" }));
    await userEvent.click(await screen.findByRole("button", { name: "Open in browser" }));
    expect(await screen.findByText("Could not open link.")).toBeInTheDocument();
    fail = false;
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(screen.queryByText("Could not open link.")).toBeNull());
    expect(host.invoke.mock.calls.filter(([name]) => name === "open_document_link")).toEqual([
      ["open_document_link", { url: "https://example.com/doc" }],
      ["open_document_link", { url: "https://example.com/doc" }],
    ]);
  });

  test("a retry still running when the failure dialog closes is dropped", async () => {
    let reject: (reason: unknown) => void = () => {};
    let calls = 0;
    renderLink("https://example.com/doc", {
      open_document_link: () => {
        if (++calls === 1) throw "first";
        return new Promise((_resolve, fail) => (reject = fail));
      },
    });
    await userEvent.click(screen.getByRole("link", { name: "the guide" }));
    await userEvent.click(await screen.findByRole("button", { name: "Open in browser" }));
    await screen.findByText("Could not open link.");
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(calls).toBe(2));
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    await act(async () => reject("late"));
    expect(screen.queryByText("Could not open link.")).toBeNull();
  });

  test("an address with user information or plain http is text", () => {
    renderLink("https://me@example.com/", {});
    expect(screen.queryByRole("link")).toBeNull();
    expect(document.body).toHaveTextContent("see the guide");
  });
});
