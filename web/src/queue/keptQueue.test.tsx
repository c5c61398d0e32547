import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { DesktopApi } from "../desktop/api";
import type { Agent, Installed } from "../bridge/types";
import { overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { WorkspaceStore } from "../workspace/store";
import { kept, startKeptForTests } from "../restart/kept";
import { keptQueue, readQueue } from "./keptQueue";
import { useQueue } from "./useQueue";

/** What the page keeps of its queue now, as a page started again would take it. */
const queueNow = () => readQueue(JSON.parse(sessionStorage.getItem("quv.desktop.kept.queue") ?? "null"));

const claude = { id: "claude", name: "Claude Code", detected: true } as Agent;
const deck = makeItem({ id: "deck", name: "Deck" });
const dots = makeItem({ id: "mcp:dots", name: "Dots", type: "mcp" });
const cards = makeItem({ id: "cards", name: "Cards" });

// A page's queue over a host whose installs stay under way, on a page that starts as `restarted` says.
function pageQueue(restarted: boolean) {
  startKeptForTests(restarted);
  // What was kept at the moment each install was asked for.
  const keptWhenAsked: string[][] = [];
  const install = vi.fn((_id: string, _agent: string) => {
    keptWhenAsked.push(queueNow().waiting.map((job) => job.item.id));
    return new Promise<Installed>(() => {});
  });
  const desktop = { inHost: true, install, onProgress: async () => () => {} } as unknown as DesktopApi;
  const overview = overviewFixture({ agents: [claude] });
  const hook = renderHook(() =>
    useQueue({
      desktop,
      store: new WorkspaceStore(async () => overview, () => {}),
      overview,
      setOverview: () => {},
      showToast: () => {},
      workspaceLoading: false,
      onInstalled: () => {},
      onRefreshed: () => {},
      restarted,
    }),
  );
  return { ...hook, install, keptWhenAsked };
}

describe("the queue of a page the window started again", () => {
  it("takes up the cart and the installs not started, and never asks again for the one under way", async () => {
    const before = pageQueue(false);
    act(() => void before.result.current.installNow([deck, dots], ["claude"]));
    act(() => before.result.current.addToCart([cards]));
    await waitFor(() => expect(before.install).toHaveBeenCalledWith("deck", "claude"));
    // Kept as started before it was asked for: a page that ended at once would not ask again.
    expect(before.keptWhenAsked[0]).not.toContain("deck");
    // The page's process ends: nothing unmounts, the page is gone.
    document.body.replaceChildren();

    const after = pageQueue(true);

    expect(after.result.current.cart.map((row) => row.item.id)).toEqual(["cards"]);
    await waitFor(() => expect(after.install).toHaveBeenCalledWith("mcp:dots", "claude"));
    expect(after.install).toHaveBeenCalledTimes(1);
    expect(after.result.current.jobs.map((job) => [job.item.id, job.status])).toEqual([["mcp:dots", "running"]]);
  });

  it("a plain start begins with an empty queue whatever was kept", () => {
    kept().keep("queue", { cart: [{ item: cards }], waiting: [{ id: "j", item: deck, agentId: "claude" }] });
    const page = pageQueue(false);
    expect(page.result.current.cart).toEqual([]);
    expect(page.result.current.jobs).toEqual([]);
  });

  it.each([
    ["not JSON", "{"],
    ["entries without an item", JSON.stringify({ cart: [{}, { item: { id: 3 } }], waiting: [{ id: "j", agentId: "claude" }, { id: 1, item: deck, agentId: "claude" }] })],
    ["no lists", JSON.stringify({ cart: "cards", waiting: null })],
  ])("leaves out what cannot be read: %s", (_, text) => {
    sessionStorage.setItem("quv.desktop.kept.queue", text);
    startKeptForTests(true);
    expect(keptQueue()).toEqual({ cart: [], waiting: [] });
  });
});
