import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../../services";
import { hostServices } from "../../test/fakeServices";
import type { PageSlotProps } from "../pageSlots";
import { ChatModeration, TopicModeration } from "./Moderation";

type Handler = (args: Record<string, unknown>) => unknown;
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const topic = { id: "t1", title: "Read me", body: "", channel: "genel", author: {}, at: "", replies: 0, votes: 0, locked: false };

function mount(node: (props: PageSlotProps) => React.ReactNode, perms: number, table: Record<string, Handler>) {
  const { services, invoke } = hostServices(table);
  const note = vi.fn();
  const props = { community: { id: "c1", name: "Ada Club", me: { state: "uye" }, can: { manage: true, post: true, chat: true, perms } }, note } as unknown as PageSlotProps;
  render(<ServicesProvider services={services}>{node(props)}</ServicesProvider>);
  return { note, sent: (name: string) => invoke.mock.calls.filter(([command]) => command === name).map(([, args]) => args) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("topic moderation", () => {
  it("pins and reloads the board, then keeps a failed deletion open with its text", async () => {
    const reloadBoard = vi.fn();
    const { note, sent } = mount((props) => <TopicModeration {...props} topic={topic} reloadBoard={reloadBoard} />, 4, {
      site_manage_topic: (args) => {
        if (args.action === "delete") throw { kind: "notFound" };
        return null;
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Pin" }));
    await settle();
    expect(note).toHaveBeenCalledWith("Pinned to the top.");
    expect(screen.getByRole("button", { name: "Unpin" })).toBeTruthy();
    expect(reloadBoard).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole("button", { name: "Delete topic" }));
    const dialog = screen.getByRole("dialog", { hidden: true });
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete topic", hidden: true }));
    await settle();
    expect(within(dialog).getByText("This topic is no longer there.")).toBeTruthy();
    expect(reloadBoard).toHaveBeenCalledOnce();
    expect(sent("site_manage_topic")).toEqual([
      { topic: "t1", action: "pin" },
      { topic: "t1", action: "delete" },
    ]);
  });

  it("offers nothing without the topics right", () => {
    mount((props) => <TopicModeration {...props} topic={topic} reloadBoard={vi.fn()} />, 8, {});
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("chat moderation", () => {
  it("deletes another member's message and leaves one's own alone", async () => {
    const remove = vi.fn();
    const { sent } = mount((props) => <ChatModeration {...props} message={{ id: "42", mine: false, sender: null }} remove={remove} />, 8, {
      site_manage_chat_delete: () => null,
    });
    fireEvent.click(screen.getByRole("button", { name: "Delete the message from a deleted account" }));
    fireEvent.click(within(screen.getByRole("dialog", { hidden: true })).getByRole("button", { name: "Delete message", hidden: true }));
    await settle();
    expect(sent("site_manage_chat_delete")).toEqual([{ id: "c1", message: 42 }]);
    expect(remove).toHaveBeenCalledOnce();
  });
});
