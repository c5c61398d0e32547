import { act, render, renderHook, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DesktopApi, UnheardInstall } from "../desktop/api";
import type { Agent, CatalogItem, Installed, Overview } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import { overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { WorkspaceStore } from "../workspace/store";
import { kept, startKeptForTests } from "../restart/kept";
import { LONGEST_KEPT_TEXT } from "../lib/keptItems";
import { keptQueue, LONGEST_MESSAGE, MOST_KEPT_ENTRIES, readQueue, restoreQueue, type KeptQueue } from "./keptQueue";
import { QueueSheet } from "./QueueSheet";
import { useQueue } from "./useQueue";

const KEY = "quv.desktop.kept.queue";
/** What the page keeps of its queue now, as a page started again would take it. */
const keptNow = () => JSON.parse(sessionStorage.getItem(KEY) ?? "null") as { cart: unknown[]; jobs: { item: { id: string }; status: string; message: string }[] };

const claude = { id: "claude", name: "Claude Code", detected: true } as Agent;
const codex = { id: "codex", name: "Codex", detected: false } as Agent;
const deck = makeItem({ id: "deck", name: "Deck" });
const dots = makeItem({ id: "mcp:dots", name: "Dots", type: "mcp" });
const cards = makeItem({ id: "cards", name: "Cards" });
const kit = makeItem({ id: "kit", name: "Kit" });
const chart = makeItem({ id: "chart", name: "Chart" });
const CATALOG = new Map([deck, dots, cards, kit, chart].map((item) => [item.id, item]));

const record = (itemId: string, agentId: string): Installed => ({ id: `r-${itemId}`, itemId, agentId, verified: true });

type Told = NonNullable<UnheardInstall["answer"]>;

/**
 * The window as the pages it starts see it: the install calls whose page ended before they answered, by the
 * ticket the page gave each, with their answers once they come. An answer stays until a page says it has taken it;
 * `forgets` false plays a window that never hears that word (it hands every answer to each later page).
 */
function theWindow({ forgets = true } = {}) {
  const unheard = new Map<string, Told | undefined>();
  let listener: (install: UnheardInstall) => void = () => {};
  return {
    pageGone(tickets: Iterable<string>) {
      for (const ticket of tickets) if (!unheard.has(ticket)) unheard.set(ticket, undefined);
      listener = () => {};
    },
    listed: (): UnheardInstall[] => [...unheard].map(([ticket, answer]) => (answer ? { ticket, answer } : { ticket })),
    listen(handler: (install: UnheardInstall) => void) {
      listener = handler;
    },
    /** The call under `ticket` answers: the page that listens now is told. */
    answer(ticket: string, answer: Told) {
      if (!unheard.has(ticket)) return;
      unheard.set(ticket, answer);
      act(() => listener({ ticket, answer }));
    },
    taken(ticket: string) {
      if (forgets && unheard.get(ticket)) unheard.delete(ticket);
    },
  };
}
type TheWindow = ReturnType<typeof theWindow>;

/** One page's host in memory: installs answer as `installs` says (the others never); `end` ends the page. */
function host(installs: Record<string, () => Promise<Installed>>, window: TheWindow = theWindow()) {
  const unanswered = new Set<string>();
  let ended = false;
  const install = vi.fn((id: string, _agent: string, ticket?: string) => {
    const answer = installs[id]?.() ?? new Promise<Installed>(() => {});
    if (ticket) unanswered.add(ticket);
    const heard = () => void (ticket && unanswered.delete(ticket));
    answer.then(heard, heard);
    return answer;
  });
  const taken = vi.fn(async (ticket: string) => {
    if (!ended) window.taken(ticket);
  });
  const desktop = {
    inHost: true,
    install,
    item: vi.fn(async (id: string) => CATALOG.get(id)),
    onProgress: async () => () => {},
    unheardInstalls: vi.fn(async () => window.listed()),
    onUnheardInstall: async (handler: (install: UnheardInstall) => void) => {
      window.listen(handler);
      return () => {};
    },
    unheardInstallTaken: taken,
  } as unknown as DesktopApi;
  return {
    desktop,
    install,
    taken,
    window,
    /** The page's process ends (nothing unmounts, the page is gone): the calls it did not hear answer to the window. */
    end() {
      ended = true;
      document.body.replaceChildren();
      window.pageGone(unanswered);
    },
  };
}

const workspaceOverview = overviewFixture({ agents: [claude, codex] });

/** What the root gives the queue: `overview` none while the workspace has not answered yet. */
function queueDeps(desktop: DesktopApi, restarted: boolean, overview: Overview | null = workspaceOverview) {
  return {
    desktop,
    store: new WorkspaceStore(async () => workspaceOverview, () => {}),
    overview,
    setOverview: () => {},
    showToast: () => {},
    workspaceLoading: overview === null,
    onInstalled: () => {},
    onRefreshed: () => {},
    restarted,
  };
}

/** A page's queue over `desktop`, on a page that starts as `restarted` says. */
function pageQueue(desktop: DesktopApi, restarted: boolean) {
  startKeptForTests(restarted);
  return renderHook(() => useQueue(queueDeps(desktop, restarted)));
}

const statuses = (jobs: { item: CatalogItem; status: string }[]) => jobs.map((job) => [job.item.id, job.status]);

beforeEach(() => {
  sessionStorage.clear();
  startKeptForTests(false);
});
afterEach(() => LanguageStore.setLanguage("en"));

describe("the queue of a page the window started again", () => {
  /**
   * The page before: Deck failed, Cards installed, Kit was under way when its process ended, and Dots waited
   * behind it; Chart was in the cart. The window keeps the call of Kit, under `kitTicket`.
   */
  async function pageThatStopped() {
    const before = host({
      deck: () => Promise.reject("Hedef ajan bulunamadı."),
      cards: async () => record("cards", "claude"),
    });
    const page = pageQueue(before.desktop, false);
    act(() => void page.result.current.installNow([deck, cards, kit, dots], ["claude"]));
    act(() => page.result.current.addToCart([chart]));
    // Kit starts after Cards has answered, outside any act, in the effect that also sets its "running" state: its
    // call shows before that state renders. So the state is waited for; once it shows, the call was made.
    await waitFor(() => expect(statuses(page.result.current.jobs)).toEqual([
      ["deck", "error"],
      ["cards", "done"],
      ["kit", "running"],
      ["mcp:dots", "waiting"],
    ]));
    const kitTicket = page.result.current.jobs[2].ticket!;
    expect(before.install).toHaveBeenLastCalledWith("kit", "claude", kitTicket);
    before.end();
    return { page, window: before.window, kitTicket };
  }

  it("comes back with what failed and its reason, what finished, what was under way and what waited", async () => {
    const before = await pageThatStopped();
    const failure = before.page.result.current.jobs[0].message;
    const after = host({}, before.window);
    const page = pageQueue(after.desktop, true);

    await waitFor(() => expect(page.result.current.jobs).toHaveLength(4));
    expect(statuses(page.result.current.jobs)).toEqual([
      ["deck", "error"],
      ["cards", "done"],
      ["kit", "running"],
      ["mcp:dots", "waiting"],
    ]);
    expect(page.result.current.jobs[0].message).toBe(failure);
    expect(page.result.current.cart.map((row) => row.item.id)).toEqual(["chart"]);
    // Kit goes on in the application: it is not asked for again, and Dots waits for its end.
    expect(after.install).not.toHaveBeenCalled();
    expect(page.result.current.installing).toBe(true);
    expect(kept().lostSoFar()).toEqual([]);
  });

  it("follows the install under way to its end, then takes up what waited", async () => {
    const { window, kitTicket } = await pageThatStopped();
    const after = host({ "mcp:dots": async () => record("mcp:dots", "claude") }, window);
    const page = pageQueue(after.desktop, true);
    await waitFor(() => expect(page.result.current.jobs).toHaveLength(4));

    window.answer(kitTicket, { ok: true, value: record("kit", "claude") });
    await waitFor(() => expect(statuses(page.result.current.jobs)).toEqual([
      ["deck", "error"],
      ["cards", "done"],
      ["kit", "done"],
      ["mcp:dots", "done"],
    ]));
    expect(after.install.mock.calls).toEqual([["mcp:dots", "claude", page.result.current.jobs[3].ticket]]);
  });

  it("shows the failure of the install under way with its reason, and Retry installs it again", async () => {
    const { window, kitTicket } = await pageThatStopped();
    // The answer comes while no page listens.
    window.answer(kitTicket, { ok: false, error: "İndirme yarıda kesildi." });
    const after = host({ "mcp:dots": async () => record("mcp:dots", "claude") }, window);
    const page = pageQueue(after.desktop, true);
    await waitFor(() => expect(page.result.current.jobs[2]).toMatchObject({ status: "error", message: "İndirme yarıda kesildi." }));
    await waitFor(() => expect(page.result.current.jobs[3].status).toBe("done"));

    const failed = page.result.current.jobs[0];
    act(() => page.result.current.retry(failed.id));
    await waitFor(() => expect(after.install).toHaveBeenCalledWith("deck", "claude", expect.any(String)));
    expect(page.result.current.jobs[0]).toMatchObject({ id: failed.id, status: "running" });
  });

  it("leaves out an install the window does not know of: kept an instant before it was asked for, it never started", async () => {
    await pageThatStopped();
    const after = host({ "mcp:dots": () => new Promise<Installed>(() => {}) });
    const page = pageQueue(after.desktop, true);
    await waitFor(() => expect(statuses(page.result.current.jobs)).toEqual([
      ["deck", "error"],
      ["cards", "done"],
      ["mcp:dots", "running"],
    ]));
    expect(kept().lostSoFar()).toEqual(["Kit → Claude Code"]);
  });

  it("keeps what it took back while it looks the tools up: a page that stops meanwhile loses none of it", async () => {
    await pageThatStopped();
    const taken = keptNow();
    startKeptForTests(true);
    const after = host({});
    // The workspace has not answered yet.
    const page = renderHook(() => useQueue(queueDeps(after.desktop, true, null)));
    expect(page.result.current.jobs).toEqual([]);
    expect(keptNow()).toEqual(taken);
  });

  /** The queue sheet of the page started again, open. */
  function SheetOfPageStartedAgain({ desktop }: { desktop: DesktopApi }) {
    const queue = useQueue(queueDeps(desktop, true));
    const none = () => {};
    return <QueueSheet open onClose={none} queue={queue} overview={workspaceOverview} inHost mac={false} onBrowse={none} onSearch={none} onManageAgents={none} configProblem={() => undefined} />;
  }

  it.each([
    ["en", ["To install 1", "In progress 2", "Failed 1", "Completed 1"], "Could not install to Claude Code.", "Retry", "Installed to Claude Code. Open a new session to use it.", "Starts automatically when it reaches the front of the queue."],
    ["tr", ["Kurulacak 1", "Sürüyor 2", "Başarısız 1", "Tamamlandı 1"], "Claude Code ajanına kurulamadı.", "Tekrar dene", "Claude Code ajanına kuruldu. Kullanmak için yeni bir oturum aç.", "Sıran geldiğinde otomatik başlayacak."],
  ] as const)("the sheet shows it all again in %s", async (language, sections, failed, retry, done, waiting) => {
    LanguageStore.setLanguage(language);
    const before = await pageThatStopped();
    const reason = before.page.result.current.jobs[0].message;
    startKeptForTests(true);
    render(<SheetOfPageStartedAgain desktop={host({}, before.window).desktop} />);
    const sheet = await screen.findByRole("dialog");
    // Each heading with its count (and Completed with its Clear button).
    await waitFor(() => expect([...sheet.querySelectorAll(".queue-section h3")].map((heading) => `${heading.firstChild?.textContent?.trim()} ${heading.querySelector(".queue-count")?.textContent}`)).toEqual(sections));
    const deckRow = sheet.querySelector<HTMLElement>('[data-job-item="deck"]')!;
    expect(deckRow).toHaveTextContent(failed);
    expect(deckRow).toHaveTextContent(reason);
    expect(within(deckRow).getByRole("button", { name: retry })).toBeEnabled();
    expect(sheet.querySelector('[data-job-item="cards"]')).toHaveTextContent(done);
    expect(sheet.querySelector('[data-job-item="mcp:dots"]')).toHaveTextContent(waiting);
    expect(sheet.querySelector('[data-job-item="kit"]')?.getAttribute("data-status")).toBe("running");
    expect(sheet).not.toHaveTextContent(language === "en" ? "Nothing to install yet" : "Kurulacak bir şey yok");
  });

  it("a plain start begins with an empty queue whatever was kept", async () => {
    await pageThatStopped();
    const page = pageQueue(host({}).desktop, false);
    expect(page.result.current.cart).toEqual([]);
    expect(page.result.current.jobs).toEqual([]);
  });
});

describe("the answer of an install whose page stopped", () => {
  const cutOff: Told = { ok: false, error: "İndirme yarıda kesildi." };

  /** A page asks for Kit alone, and stops while it runs: the window keeps the call, under the ticket it answers. */
  async function kitUnderWayWhenThePageStopped(window: TheWindow) {
    const first = host({}, window);
    const page = pageQueue(first.desktop, false);
    act(() => void page.result.current.installNow([kit], ["claude"]));
    await waitFor(() => expect(first.install).toHaveBeenCalledWith("kit", "claude", expect.any(String)));
    const ticket = page.result.current.jobs[0].ticket!;
    first.end();
    return ticket;
  }

  it("ends only the job of its own call: after a Retry and a second stop, the first call's answer leaves the second install under way", async () => {
    // A window that hands every answer to each later page, as if no page had ever said it took one.
    const window = theWindow({ forgets: false });
    const firstTicket = await kitUnderWayWhenThePageStopped(window);

    // The page started again follows Kit; the call fails, and Retry asks for Kit again.
    const second = host({}, window);
    const two = pageQueue(second.desktop, true);
    await waitFor(() => expect(statuses(two.result.current.jobs)).toEqual([["kit", "running"]]));
    window.answer(firstTicket, cutOff);
    await waitFor(() => expect(two.result.current.jobs[0]).toMatchObject({ status: "error", message: "İndirme yarıda kesildi." }));
    act(() => two.result.current.retry(two.result.current.jobs[0].id));
    await waitFor(() => expect(second.install).toHaveBeenCalledWith("kit", "claude", expect.any(String)));
    const secondTicket = two.result.current.jobs[0].ticket!;
    expect(second.install).toHaveBeenLastCalledWith("kit", "claude", secondTicket);
    second.end();

    // The page started once more hears the first call's answer in the window's list, then late as an event:
    // neither ends the second install, which is not asked for again either.
    const third = host({}, window);
    const three = pageQueue(third.desktop, true);
    await waitFor(() => expect(third.taken).toHaveBeenCalledWith(firstTicket));
    expect(statuses(three.result.current.jobs)).toEqual([["kit", "running"]]);
    window.answer(firstTicket, cutOff);
    expect(statuses(three.result.current.jobs)).toEqual([["kit", "running"]]);
    expect(third.install).not.toHaveBeenCalled();

    // The second call's answer ends it.
    window.answer(secondTicket, { ok: true, value: record("kit", "claude") });
    await waitFor(() => expect(statuses(three.result.current.jobs)).toEqual([["kit", "done"]]));
    expect(third.taken).toHaveBeenLastCalledWith(secondTicket);
  });

  it.each([
    ["failed", cutOff, "error"],
    ["finished", { ok: true, value: record("kit", "claude") }, "done"],
  ] as const)("the answer of an install that %s, heard as an event, is let go once the page keeps how the job ended, and no later page hears it", async (_, answer, status) => {
    const window = theWindow();
    const ticket = await kitUnderWayWhenThePageStopped(window);
    const second = host({}, window);
    const keptWhenTaken: unknown[] = [];
    second.taken.mockImplementation(async (given: string) => {
      keptWhenTaken.push(statuses(keptNow().jobs as never));
      window.taken(given);
    });
    const two = pageQueue(second.desktop, true);
    await waitFor(() => expect(statuses(two.result.current.jobs)).toEqual([["kit", "running"]]));
    expect(second.taken).not.toHaveBeenCalled();

    window.answer(ticket, answer);
    await waitFor(() => expect(second.taken).toHaveBeenCalledWith(ticket));
    expect(keptWhenTaken).toEqual([[["kit", status]]]);
    expect(window.listed()).toEqual([]);
  });

  it("an answer told to a page that stops before it can keep the job's end reaches the page after it", async () => {
    const window = theWindow();
    const ticket = await kitUnderWayWhenThePageStopped(window);
    // The workspace of the page started again has not answered yet: the queue it took back waits for it.
    startKeptForTests(true);
    const second = host({}, window);
    renderHook(() => useQueue(queueDeps(second.desktop, true, null)));
    await waitFor(() => expect(second.desktop.unheardInstalls).toHaveBeenCalled());
    window.answer(ticket, cutOff);
    await act(async () => {});
    expect(second.taken).not.toHaveBeenCalled();
    second.end();

    const third = host({}, window);
    const three = pageQueue(third.desktop, true);
    await waitFor(() => expect(three.result.current.jobs[0]).toMatchObject({ status: "error", message: "İndirme yarıda kesildi." }));
    await waitFor(() => expect(third.taken).toHaveBeenCalledWith(ticket));
    expect(window.listed()).toEqual([]);
  });
});

describe("a kept queue the page cannot wholly bring back", () => {
  const job = (fields: Record<string, unknown>) => ({ id: "j1", item: { id: "deck", name: "Deck" }, agentId: "claude", status: "error", stage: "prepare", message: "Failed.", bytes: 0, total: null, ...fields });
  const row = (fields: Record<string, unknown>) => ({ item: { id: "chart", name: "Chart" }, ...fields });

  it.each([
    ["not JSON", "{", [], [], ["Install queue"]],
    ["null", null, [], [], ["Install queue"]],
    ["an array where the queue was", [job({})], [], [], ["Install queue"]],
    ["lists of another kind", { cart: "chart", jobs: {} }, [], [], ["Install queue"]],
    ["a row without a tool", { cart: [{}, row({})] }, ["chart"], [], ["Install queue"]],
    ["a tool with only an id", { cart: [{ item: { id: "chart" } }] }, [], [], ["chart"]],
    ["a tool id of another kind", { cart: [{ item: { id: 3, name: "Three" } }] }, [], [], ["Three"]],
    ["destinations of another kind", { cart: [row({ agentIds: "claude" })] }, [], [], ["Chart"]],
    ["a second row for one tool", { cart: [row({}), row({ agentIds: ["claude"] })] }, ["chart"], [], ["Chart"]],
    ["a job without an agent", { jobs: [job({ agentId: undefined })] }, [], [], ["Deck"]],
    ["a job of an unknown status", { jobs: [job({ status: "cancelled" })] }, [], [], ["Deck → Claude Code"]],
    ["a job at an unknown stage", { jobs: [job({ stage: "unpack" })] }, [], [], ["Deck → Claude Code"]],
    ["a message of another kind", { jobs: [job({ message: { text: "Failed." } })] }, [], [], ["Deck → Claude Code"]],
    ["a message longer than any failure", { jobs: [job({ message: "x".repeat(20_000) })] }, [], [], ["Deck → Claude Code"]],
    ["a negative download", { jobs: [job({ bytes: -1 })] }, [], [], ["Deck → Claude Code"]],
    ["a size that is no number", { jobs: [job({ total: "12" })] }, [], [], ["Deck → Claude Code"]],
    ["a job with no fields", { jobs: [null, job({})] }, [], ["j1"], ["Install queue"]],
    ["a second job with one id", { jobs: [job({}), job({ item: { id: "kit", name: "Kit" } })] }, [], ["j1"], ["Kit → Claude Code"]],
    ["a second unfinished job for one tool and agent", { jobs: [job({}), job({ id: "j2", status: "waiting" })] }, [], ["j1"], ["Deck → Claude Code"]],
    ["a tool id longer than any", { jobs: [job({ item: { id: "x".repeat(5000), name: "Huge" } })] }, [], [], ["Huge → Claude Code"]],
  ] as const)("leaves out %s, and names it", (_, stored, cart, jobs, lost) => {
    sessionStorage.setItem(KEY, stored === "{" ? "{" : JSON.stringify(stored));
    startKeptForTests(true);
    const read = keptQueue();
    expect(read.cart.map((entry) => entry.item.id)).toEqual(cart);
    expect(read.jobs.map((entry) => entry.id)).toEqual(jobs);
    expect(kept().lostSoFar()).toEqual(lost);
  });

  const tools = (count: number) => Array.from({ length: count }, (_, index) => ({ id: `tool-${index}`, name: `Tool ${index}` }));

  it.each([
    ["cart rows", (count: number) => ({ cart: tools(count).map((item) => ({ item })) }), (read: KeptQueue) => read.cart.length],
    ["jobs", (count: number) => ({ jobs: tools(count).map((item, index) => job({ id: `j${index}`, item })) }), (read: KeptQueue) => read.jobs.length],
  ] as const)("reads as many %s as the page ever keeps, and cuts a longer list there, saying the queue did not all come back", (_, queue, count) => {
    expect(count(readQueue(queue(MOST_KEPT_ENTRIES)))).toBe(MOST_KEPT_ENTRIES);
    expect(kept().lostSoFar()).toEqual([]);
    expect(count(readQueue(queue(MOST_KEPT_ENTRIES + 1)))).toBe(MOST_KEPT_ENTRIES);
    expect(kept().lostSoFar()).toEqual(["Install queue"]);
  });

  const agents = (count: number) => Array.from({ length: count }, (_, index) => `agent-${index}`);
  it.each([
    ["destinations", MOST_KEPT_ENTRIES, (size: number) => ({ cart: [row({ agentIds: agents(size) })] }), "Chart"],
    ["a tool's id", LONGEST_KEPT_TEXT, (size: number) => ({ cart: [{ item: { id: "x".repeat(size), name: "Chart" } }] }), "Chart"],
    ["a tool's name", LONGEST_KEPT_TEXT, (size: number) => ({ cart: [{ item: { id: "chart", name: "x".repeat(size) } }] }), "chart"],
    ["an agent's id", LONGEST_KEPT_TEXT, (size: number) => ({ jobs: [job({ agentId: "x".repeat(size) })] }), "Deck"],
    ["a message", LONGEST_MESSAGE, (size: number) => ({ jobs: [job({ message: "x".repeat(size) })] }), "Deck → Claude Code"],
    ["a refresh warning", LONGEST_MESSAGE, (size: number) => ({ jobs: [job({ status: "done", refreshWarning: "x".repeat(size) })] }), "Deck → Claude Code"],
    ["a ticket", LONGEST_KEPT_TEXT, (size: number) => ({ jobs: [job({ status: "running", ticket: "x".repeat(size) })] }), "Deck → Claude Code"],
  ] as const)("reads %s as long as the page ever keeps, and leaves out and names the entry one longer", (_, most, queue, lost) => {
    const entries = (read: KeptQueue) => read.cart.length + read.jobs.length;
    expect(entries(readQueue(queue(most)))).toBe(1);
    expect(kept().lostSoFar()).toEqual([]);
    expect(entries(readQueue(queue(most + 1)))).toBe(0);
    expect(kept().lostSoFar()).toEqual([lost]);
  });

  it("leaves out what names a tool the application cannot find or an agent the workspace does not know, and keeps the rest", async () => {
    LanguageStore.setLanguage("tr");
    const held = readQueue({
      cart: [row({ agentIds: ["claude", "ghost"] }), { item: { id: "gone", name: "Gone" } }],
      jobs: [
        job({}),
        job({ id: "j2", item: { id: "gone", name: "Gone" }, status: "done" }),
        job({ id: "j3", item: { id: "kit", name: "Kit" }, agentId: "ghost", status: "waiting" }),
        // An agent the workspace knows, though it is not detected now: the install says so itself, with Retry.
        job({ id: "j4", item: { id: "kit", name: "Kit" }, agentId: "codex" }),
      ],
    });
    const back = await restoreQueue(held, ["claude", "codex"], async (id) => CATALOG.get(id));
    expect(back.cart).toEqual([{ item: chart, agentIds: ["claude"] }]);
    expect(back.jobs.map((entry) => [entry.id, entry.item])).toEqual([
      ["j1", deck],
      ["j4", kit],
    ]);
    expect(kept().lostSoFar()).toEqual(["Chart → ghost", "Gone", "Gone → Claude Code", "Kit → ghost"]);
  });

  it("takes each tool from the application as it is now, whatever the page before knew of it", async () => {
    const held = readQueue({ jobs: [job({ item: { id: "deck", name: "An old name" } })] });
    const back = await restoreQueue(held, ["claude"], async (id) => CATALOG.get(id));
    expect(back.jobs[0].item).toBe(deck);
  });
});
