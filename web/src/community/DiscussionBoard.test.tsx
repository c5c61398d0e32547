import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { SITE_HOST } from "../config/site";
import { ada, hostServices } from "../test/fakeServices";
import { CommunityTab } from "../shell/CommunityTab";
import { mountCommunity } from "../test/communityHarness";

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

  it.each([
    ["a signed-out viewer", null, null, `Sign in to vote. Your QUV skills account works here and on ${SITE_HOST}.`, 0],
    ["an unverified viewer on a topic", { ...ada, emailVerified: false }, null, "Verify your email to vote. It takes one link from your inbox.", 0],
    ["a session the site no longer knows", ada, { kind: "unauthenticated" }, `Sign in to vote. Your QUV skills account works here and on ${SITE_HOST}.`, 1],
    ["an address the site wants verified", ada, { kind: "emailUnverified" }, "Verify your email to vote. It takes one link from your inbox.", 1],
  ])("asks %s to sign in or verify at the vote, until dismissed", async (_case, user, refusal, text, calls) => {
    const { invoke, root } = await mountCommunity(
      <CommunityTab />,
      {
        read_community: () => ({ items: [topic, { ...topic, id: "t2", title: "Another one" }], more: false }),
        site_vote: () => Promise.reject(refusal),
      },
      { user, subTab: "discussions" },
    );
    await act(() => vi.advanceTimersByTimeAsync(50));
    const vote = screen.getByRole("button", { name: /Up-vote the topic “Which agent/ });
    fireEvent.click(vote);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(invoke.mock.calls.filter(([name]) => name === "site_vote")).toHaveLength(calls);
    expect(vote.getAttribute("aria-pressed")).toBe("false");
    const prompt = screen.getByText(text).closest(".access-gate") as HTMLElement;
    expect(prompt.previousElementSibling).toBe(vote);
    expect(document.querySelectorAll(".access-gate")).toHaveLength(1);
    expect(root.requireAccount).not.toHaveBeenCalled();
    expect(root.requireVerified).not.toHaveBeenCalled();
    fireEvent.click(within(prompt).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByText(text)).toBeNull();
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
