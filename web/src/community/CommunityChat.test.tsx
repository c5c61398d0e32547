import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ChatMessage } from "./chatMessages";
import type { CommunityShare } from "./CommunityView";
import { CommunityChat } from "./CommunityChat";
import { SITE_HOST } from "../config/site";
import { callsOf, mountCommunity } from "../test/communityHarness";

const share = { report: vi.fn(), signIn: vi.fn(), verify: vi.fn(), flash: vi.fn() } as unknown as CommunityShare;
const bo = { id: "u2", name: "Bo Bear", handle: "bobear" };

function chat(table: Record<string, (args: Record<string, unknown>) => unknown>, slow = 0) {
  return mountCommunity(<CommunityChat id="c1" name="Rust people" canWrite slow={slow} owner={{ id: "u9", name: "Olga", handle: "olga" }} share={share} />, {
    site_community_chat_read: () => null,
    ...table,
  });
}

const field = () => screen.getByLabelText("Your message") as HTMLTextAreaElement;
const type = (text: string) => {
  fireEvent.change(field(), { target: { value: text, selectionStart: text.length, selectionEnd: text.length } });
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("CommunityChat", () => {
  it("sends with Enter, keeps Shift+Enter for a new line, and holds Send and Retry through the slow mode", async () => {
    let refuse = false;
    const { invoke } = await chat(
      {
        site_community_chat: () => ({ items: [], more: false, lastRead: 0, slow: 30 }),
        site_community_chat_send: (args) => {
          if (refuse) throw { kind: "rateLimited", retryAfter: 30 };
          return { id: 7, text: args.text, at: new Date().toISOString(), mine: true, sender: { id: "u1", name: "Ada", handle: "ada" } };
        },
      },
      30,
    );
    expect(screen.getByText("Nobody has written here yet. Say hello first.")).toBeTruthy();
    type("hello");
    fireEvent.keyDown(field(), { key: "Enter", shiftKey: true });
    expect(callsOf(invoke, "site_community_chat_send")).toEqual([]);
    fireEvent.keyDown(field(), { key: "Enter" });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_chat_send")).toEqual([{ id: "c1", text: "hello" }]);
    expect(field().value).toBe("");
    expect(screen.getByText("Slow mode is on. Your next message can go in 0:30")).toBeTruthy();
    type("again");
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(false);
    refuse = true;
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const failed = screen.getByText("Slow mode is on: this message waits until the count ends. Then try again.").closest("li")!;
    expect((within(failed).getByRole("button", { name: "Retry" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(/^Slow mode is on\. Your next message can go in 0:30/)).toBeTruthy();
    fireEvent.click(within(failed).getByRole("button", { name: "Remove" }));
    expect(screen.queryByText("again")).toBeNull();
  });

  it.each([
    ["unauthenticated", `Sign in to write in the chat. Your QUV skills account works here and on ${SITE_HOST}.`, "Sign in"],
    ["emailUnverified", "Verify your email to write in the chat. It takes one link from your inbox.", "Verify email"],
  ])("a send refused as %s while the session looks fine puts the account prompt in place of the composer", async (kind, text, button) => {
    await chat({
      site_community_chat: () => ({ items: [], more: false, lastRead: 0, slow: 0 }),
      site_community_chat_send: () => {
        throw { kind };
      },
    });
    type("hello");
    fireEvent.keyDown(field(), { key: "Enter" });
    await act(() => vi.advanceTimersByTimeAsync(0));
    const prompt = screen.getByText(text).closest(".access-gate") as HTMLElement;
    expect(prompt.getAttribute("data-compact")).toBe("");
    expect(within(prompt).getByRole("button", { name: button })).toBeTruthy();
    expect(screen.queryByLabelText("Your message")).toBeNull();
    expect(screen.getByText("hello").closest("li")).toBeTruthy();
  });

  it("deletes an own message within two minutes, and says when the two minutes have passed", async () => {
    const now = Date.now();
    const own = (id: number, age: number): ChatMessage => ({ id, text: `own ${id}`, at: new Date(now - age).toISOString(), mine: true, sender: { id: "u1", name: "Ada", handle: "ada" } });
    const { invoke } = await chat({
      site_community_chat: () => ({ items: [own(1, 60_000), own(2, 10_000), own(3, 200_000)], lastRead: 3 }),
      site_community_chat_delete: (args) => {
        if (args.message === 1) throw { kind: "notFound" };
        return null;
      },
    });
    expect(screen.getAllByRole("button", { name: "Delete your message" })).toHaveLength(2);
    fireEvent.click(screen.getAllByRole("button", { name: "Delete your message" })[0]);
    expect(screen.getByText("Delete this message for everyone?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("This message can no longer be deleted: the two minutes have passed.")).toBeTruthy();
    expect(screen.getByText("own 1")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Delete your message" })[1]);
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_chat_delete")).toEqual([
      { id: "c1", message: 1 },
      { id: "c1", message: 2 },
    ]);
    expect(screen.queryByText("own 2")).toBeNull();
    expect(screen.getByText("Message deleted.")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(screen.queryAllByRole("button", { name: "Delete your message" })).toHaveLength(0);
  });

  it("suggests people to mention, moves with the arrows and inserts with Enter", async () => {
    const { invoke } = await chat({
      site_community_chat: () => ({ items: [{ id: 1, text: "hey @ada look", at: new Date().toISOString(), mine: false, sender: bo }], lastRead: 0 }),
      site_community_members: () => ({ items: [{ handle: "bob", name: "Bob Smith" }, { handle: "ada", name: "Ada" }] }),
    });
    expect(document.querySelector(".chat-message")!.hasAttribute("data-mentioned")).toBe(false);
    type("hi @b");
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_members")).toEqual([{ id: "c1", before: null }]);
    const options = () => screen.getAllByRole("option").map((option) => [option.textContent, option.getAttribute("aria-selected")]);
    expect(options()).toEqual([
      ["@bobear Bo Bear", "true"],
      ["@bob Bob Smith", "false"],
    ]);
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    expect(options()[0][1]).toBe("true");
    fireEvent.keyDown(field(), { key: "ArrowUp" });
    fireEvent.keyDown(field(), { key: "Enter" });
    expect(field().value).toBe("hi @bob ");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(callsOf(invoke, "site_community_chat_send")).toEqual([]);
    expect(screen.getByRole("button", { name: "@ada" })).toBeTruthy();
  });

  it.each([
    [{ kind: "forbidden", code: "uye-degil" }, "The chat is open to members only."],
    [{ kind: "forbidden", code: "kapali" }, "This community is read-only for now."],
    [{ kind: "server" }, "The chat could not load."],
  ])("shows a load failing with %j", async (failure, text) => {
    await chat({
      site_community_chat: () => {
        throw failure;
      },
    });
    expect(screen.getByText(text)).toBeTruthy();
  });
});
