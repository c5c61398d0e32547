import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../shell/rootContext";
import { ada, hostServices } from "../test/fakeServices";
import { CommunityTab } from "./CommunityTab";

const topic = { id: "t1", title: "Which agent for tests?", body: "Body", channel: "yardim", author: { name: "Ada" }, at: "2026-01-01T00:00:00Z", replies: 2, votes: 3, locked: false };

function mount(table: Record<string, (args: Record<string, unknown>) => unknown>) {
  const { services, invoke } = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    ...table,
  });
  const ops = { subTab: () => "discussions", communityLink: null, requireAccount: async () => true, requireVerified: async () => true } as unknown as RootOps;
  render(
    <ServicesProvider services={services}>
      <RootContext.Provider value={ops}>
        <CommunityTab />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  return { invoke, services };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("DiscussionBoard", () => {
  it("searches 300 ms after typing stops, on page 1", async () => {
    const { invoke } = mount({ read_community: () => ({ items: [topic], more: true }) });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("Which agent for tests?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: " agent " } });
    await act(() => vi.advanceTimersByTimeAsync(299));
    const reads = () => invoke.mock.calls.filter(([name]) => name === "read_community").map(([, args]) => (args as { query: unknown }).query);
    expect(reads().at(-1)).toEqual({ search: "", channel: "", page: 2 });
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reads().at(-1)).toEqual({ search: "agent", channel: "", page: 1 });
  });

  it("rolls a refused vote back and flashes why", async () => {
    let answer: (value: unknown) => void = () => {};
    mount({
      read_community: () => ({ items: [topic], more: false }),
      site_vote: () =>
        new Promise((_, reject) => {
          answer = reject;
        }),
    });
    await act(() => vi.advanceTimersByTimeAsync(50));
    const vote = screen.getByRole("button", { name: /Up-vote the topic/ });
    fireEvent.click(vote);
    expect(vote.getAttribute("aria-pressed")).toBe("true");
    expect(vote.textContent).toBe("4");
    await act(async () => answer({ kind: "forbidden", code: "uye" }));
    expect(vote.getAttribute("aria-pressed")).toBe("false");
    expect(vote.textContent).toBe("3");
    expect(screen.getByRole("status").textContent).toBe("Your vote was not saved: join this community to vote.");
    await act(() => vi.advanceTimersByTimeAsync(6000));
    expect(screen.getByRole("status").textContent).toBe("");
  });

  it("shows the failure with Try again, which loads the same query again", async () => {
    let fail = true;
    mount({
      read_community: () => {
        if (fail) throw { kind: "server" };
        return { items: [topic], more: false };
      },
    });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole("alert").textContent).toContain("Discussions could not load.");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("Which agent for tests?")).toBeTruthy();
  });
});
