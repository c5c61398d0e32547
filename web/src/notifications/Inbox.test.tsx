import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { SiteFailure } from "../site/errors";
import { NotificationBell } from "./Inbox";
import { NotificationPollerImpl } from "./poller";

const now = new Date().toISOString();
const item = (id: number, kind: string, text: string, link: string | null, read = false) => ({ id, kind, text, link, at: now, read });

function setup(answers: unknown[], after?: React.ReactNode) {
  const list = vi.fn(async () => {
    const answer = answers.length > 1 ? answers.shift() : answers[0];
    if (answer instanceof SiteFailure) throw answer;
    return answer;
  });
  const markRead = vi.fn(async () => undefined);
  const poller = new NotificationPollerImpl({ list, markRead });
  const onOpen = vi.fn();
  render(
    <>
      <NotificationBell poller={poller} account="u1" onOpen={onOpen} />
      {after}
    </>,
  );
  return { poller, list, markRead, onOpen };
}

describe("the bell and its inbox", () => {
  it("shows 99+ above 99 unread and names the count", async () => {
    setup([{ items: [], unread: 120, dm: 0, communities: 0 }]);
    const bell = await screen.findByRole("button", { name: "Notifications, 120 unread" });
    expect(bell).toHaveTextContent("99+");
  });

  it("opening marks everything read at once but keeps the dots until Mark all as read", async () => {
    const user = userEvent.setup();
    const { markRead, poller } = setup([
      { items: [item(1, "takip", "Ada seni takip etmeye başladı.", "/u/ada_l"), item(2, "yanit", "Old", null, true)], unread: 1, dm: 2, communities: 0 },
    ]);
    await user.click(await screen.findByRole("button", { name: "Notifications, 3 unread" }));
    expect(markRead).toHaveBeenCalledTimes(1);
    expect(poller.snapshot().unread).toBe(0);
    const panel = await screen.findByRole("dialog");
    // The bell already counts these as read, so the dot's hidden label calls the row new, not unread.
    expect(within(panel).getAllByText("New")).toHaveLength(1);
    expect(within(panel).queryByText("Unread")).toBeNull();
    expect(within(panel).getByText("Ada started following you.")).toBeInTheDocument();
    expect(within(panel).getByRole("button", { name: "2 conversations with unread messages" })).toBeInTheDocument();
    await user.click(within(panel).getByRole("button", { name: "Mark all as read" }));
    expect(within(panel).queryByText("New")).toBeNull();
    expect(within(panel).queryByRole("button", { name: "Mark all as read" })).toBeNull();
    expect(markRead).toHaveBeenCalledTimes(2);
  });

  it("a row hands its route over, closes the panel and asks for a poll in 4 s; an unknown kind is plain text", async () => {
    const user = userEvent.setup();
    const { onOpen, poller } = setup([
      { items: [item(1, "yanit", "Answer", "/k/lint"), item(2, "duyuru", "Something new", "/k/lint")], unread: 0, dm: 0, communities: 0 },
    ]);
    const soon = vi.spyOn(poller, "pollSoon");
    await user.click(await screen.findByRole("button", { name: "Notifications" }));
    const panel = await screen.findByRole("dialog");
    expect(within(panel).queryByRole("button", { name: /Something new/ })).toBeNull();
    expect(within(panel).getByText("Something new")).toBeInTheDocument();
    expect(within(panel).getByText(/^Notification ·/)).toBeInTheDocument();
    await user.click(within(panel).getByRole("button", { name: /Answer/ }));
    expect(onOpen).toHaveBeenCalledWith({ kind: "item", id: "quv-live:lint" });
    expect(soon).toHaveBeenCalledWith(4_000);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("says the inbox could not load and tries again at once", async () => {
    const user = userEvent.setup();
    const { list } = setup([new SiteFailure({ kind: "offline" }), { items: [item(1, "yanit", "Back", null)], unread: 0 }]);
    await user.click(await screen.findByRole("button", { name: "Notifications" }));
    const panel = await screen.findByRole("dialog");
    expect(await within(panel).findByText("Notifications could not load.")).toBeInTheDocument();
    await user.click(within(panel).getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(list).toHaveBeenCalledTimes(2));
    expect(await within(panel).findByText("Back")).toBeInTheDocument();
  });

  it("moves among rows with the arrows, wraps, and Escape returns focus to the bell", async () => {
    const user = userEvent.setup();
    setup([{ items: [item(1, "yanit", "First", "/k/a"), item(2, "yanit", "Second", "/k/b")], unread: 0, dm: 0, communities: 0 }]);
    const bell = await screen.findByRole("button", { name: "Notifications" });
    await user.click(bell);
    const first = await screen.findByRole("button", { name: /First/ });
    await waitFor(() => expect(first).toHaveFocus());
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("button", { name: /Second/ })).toHaveFocus();
    await user.keyboard("{ArrowDown}");
    expect(first).toHaveFocus();
    await user.keyboard("{End}");
    expect(screen.getByRole("button", { name: /Second/ })).toHaveFocus();
    await act(async () => {
      await user.keyboard("{Escape}");
    });
    await waitFor(() => expect(bell).toHaveFocus());
  });

  it("is not modal: Tab past its end goes on after the bell and closes it, Shift+Tab from its start returns to the bell", async () => {
    const user = userEvent.setup();
    setup([{ items: [item(1, "yanit", "First", "/k/a"), item(2, "yanit", "Second", "/k/b")], unread: 0, dm: 0, communities: 0 }], <button type="button">After the bell</button>);
    const bell = await screen.findByRole("button", { name: "Notifications" });
    await user.click(bell);
    const panel = await screen.findByRole("dialog");
    // The panel puts the focus on its first row once the rows are there; the test moves on from that.
    await waitFor(() => expect(within(panel).getByRole("button", { name: /First/ })).toHaveFocus());
    const controls = within(panel).getAllByRole("button");
    controls[controls.length - 1].focus();
    await user.tab();
    expect(screen.getByRole("button", { name: "After the bell" })).toHaveFocus();
    expect(screen.queryByRole("dialog")).toBeNull();

    await user.click(bell);
    const first = await screen.findByRole("button", { name: /First/ });
    await waitFor(() => expect(first).toHaveFocus());
    within(screen.getByRole("dialog")).getAllByRole("button")[0].focus();
    await user.tab({ shift: true });
    expect(bell).toHaveFocus();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(first).not.toBeInTheDocument();
  });
});
