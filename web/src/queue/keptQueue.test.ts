import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { DesktopApi } from "../desktop/api";
import type { Agent, Installed } from "../bridge/types";
import { overviewFixture } from "../test/fakeServices";
import { makeItem } from "../test/fixtures";
import { WorkspaceStore } from "../workspace/store";
import { keptQueue } from "./keptQueue";
import { useQueue } from "./useQueue";

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return { getItem: (key: string) => values.get(key) ?? null, setItem: (key: string, value: string) => void values.set(key, value), values };
}

const claude = { id: "claude", name: "Claude Code", detected: true } as Agent;
const deck = makeItem({ id: "deck", name: "Deck" });
const dots = makeItem({ id: "mcp:dots", name: "Dots", type: "mcp" });
const cards = makeItem({ id: "cards", name: "Cards" });

// A page's queue over a host whose installs stay under way.
function pageQueue(storage: ReturnType<typeof memoryStorage>, restarted: boolean) {
  // What was kept at the moment each install was asked for.
  const keptWhenAsked: string[][] = [];
  const install = vi.fn((_id: string, _agent: string) => {
    keptWhenAsked.push(keptQueue(storage).waiting.map((job) => job.item.id));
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
      storage,
    }),
  );
  return { ...hook, install, keptWhenAsked };
}

describe("the queue of a page the window started again", () => {
  it("takes up the cart and the installs not started, and never asks again for the one under way", async () => {
    const storage = memoryStorage();
    const before = pageQueue(storage, false);
    act(() => void before.result.current.installNow([deck, dots], ["claude"]));
    act(() => before.result.current.addToCart([cards]));
    await waitFor(() => expect(before.install).toHaveBeenCalledWith("deck", "claude"));
    // Kept as started before it was asked for: a page that ended at once would not ask again.
    expect(before.keptWhenAsked[0]).not.toContain("deck");
    // The page's process ends.
    before.unmount();

    const after = pageQueue(storage, true);

    expect(after.result.current.cart.map((row) => row.item.id)).toEqual(["cards"]);
    await waitFor(() => expect(after.install).toHaveBeenCalledWith("mcp:dots", "claude"));
    expect(after.install).toHaveBeenCalledTimes(1);
    expect(after.result.current.jobs.map((job) => [job.item.id, job.status])).toEqual([["mcp:dots", "running"]]);
  });

  it("a plain start begins with an empty queue whatever was kept", () => {
    const storage = memoryStorage({ "quv.desktop.queue": JSON.stringify({ cart: [{ item: cards }], waiting: [{ id: "j", item: deck, agentId: "claude" }] }) });
    const page = pageQueue(storage, false);
    expect(page.result.current.cart).toEqual([]);
    expect(page.result.current.jobs).toEqual([]);
  });

  it.each([
    ["not JSON", "{"],
    ["entries without an item", JSON.stringify({ cart: [{}, { item: { id: 3 } }], waiting: [{ id: "j", agentId: "claude" }, { id: 1, item: deck, agentId: "claude" }] })],
    ["no lists", JSON.stringify({ cart: "cards", waiting: null })],
  ])("leaves out what cannot be read: %s", (_, kept) => {
    expect(keptQueue(memoryStorage({ "quv.desktop.queue": kept }))).toEqual({ cart: [], waiting: [] });
  });
});
