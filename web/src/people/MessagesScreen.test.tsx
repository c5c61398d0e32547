import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { NotificationPollerImpl } from "../notifications/poller";
import { peopleCommands, type Inbox, type MessageThread, type SiteMessage } from "../site/people";
import { MessagesScreen, type MessagesTarget } from "./MessagesScreen";
import type { MessageBox } from "../navigation/peopleChannel";
import { LanguageStore } from "../i18n/language";
import * as host from "../test/host-answers/messages";
import { kept, startKeptForTests } from "../restart/kept";

beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
afterEach(() => vi.useRealTimers());

const bea = { id: "u2", name: "Bea", handle: "bea", mate: null, staff: false };
const iso = (offset = 0) => new Date(Date.now() + offset).toISOString();
const msg = (id: number, mine: boolean, text = `m${id}`, at = iso()): SiteMessage => ({ id, mine, text, at });

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

async function show(table: Table, options: { target?: MessagesTarget; box?: MessageBox } = {}) {
  const fake = hostServices({ site_session: () => ({ signedIn: true, user: ada }), site_me: () => ({ user: ada }), ...table });
  const call = fake.services.siteLayer!.siteCall;
  const commands = peopleCommands(call);
  const notifications = new NotificationPollerImpl({ list: async () => ({ items: [] }), markRead: async () => undefined });
  notifications.start("u1");
  const setCounts = vi.spyOn(notifications, "setCounts");
  const ops = {
    requestSignIn: vi.fn(async () => true),
    requestVerification: vi.fn(async () => true),
    openTool: vi.fn(),
    openLink: vi.fn(),
    openPrivacy: vi.fn(),
    flash: vi.fn(),
  };
  render(
    <ServicesProvider services={fake.services}>
      <MessagesScreen commands={commands} ops={ops} notifications={notifications} target={options.target ?? null} initialBox={options.box ?? "inbox"} openProfile={vi.fn()} />
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  const calls = (command: string) => fake.invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args as Record<string, unknown>);
  return { ...fake, ops, setCounts, calls };
}

const inbox = (items: Inbox["items"], unread = 0, requests = 0): Inbox => ({ items, unread, next: null, requests });
const conversation = (id: number, unread: number, text = "hello") => ({ id, with: bea, unread, last: { text, at: iso(-60_000), mine: false } });

describe("messages", () => {
  it.each([
    [1, 2, 1],
    [0, 2, 2],
  ])("opening a conversation with %i unread leaves the box at %i → %i unread", async (rowUnread, boxUnread, after) => {
    const thread: MessageThread = { with: bea, state: "acik", items: [msg(1, false)], more: false };
    const { calls, setCounts } = await show({
      site_messages_inbox: () => inbox([conversation(7, rowUnread)], boxUnread),
      site_messages_thread: () => thread,
      site_messages_act: () => null,
    });
    fireEvent.click(await screen.findByRole("button", { name: /Bea/ }));
    await screen.findByText("m1");
    await waitFor(() => expect(calls("site_messages_act")).toEqual([{ id: 7, action: "okundu" }]));
    // The box's count follows the host's answer to that call, not the call itself.
    await waitFor(() => expect(setCounts).toHaveBeenLastCalledWith({ dm: after }));
  });

  it("a failed reply stays as Not sent, and Retry sends the same text again", async () => {
    let fail = true;
    const { calls } = await show(
      {
        site_messages_inbox: () => inbox([conversation(7, 0)]),
        site_messages_thread: () => ({ with: bea, state: "acik", items: [msg(1, false)], more: false }),
        site_messages_act: () => null,
        site_messages_reply: (args) => {
          if (fail) throw { kind: "rateLimited" };
          return { conversation: 7, message: msg(2, true, String(args.text)) };
        },
      },
      { target: { kind: "conversation", id: 7 } },
    );
    const field = await screen.findByRole("textbox", { name: "Message" });
    fireEvent.change(field, { target: { value: "  hi there  " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(await screen.findByText("Not sent.")).toBeInTheDocument();
    expect(screen.getAllByText("You are writing very fast. Wait a little and try again.").length).toBeGreaterThan(0);
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await waitFor(() => expect(screen.queryByText("Not sent.")).toBeNull());
    expect(calls("site_messages_reply").map((args) => args.text)).toEqual(["hi there", "hi there"]);
    expect(screen.getByRole("button", { name: "Take back this message" })).toBeInTheDocument();
  });

  it("Shift+Enter adds a line instead of sending", async () => {
    const { calls } = await show(
      {
        site_messages_inbox: () => inbox([conversation(7, 0)]),
        site_messages_thread: () => ({ with: bea, state: "acik", items: [], more: false }),
        site_messages_act: () => null,
      },
      { target: { kind: "conversation", id: 7 } },
    );
    const field = await screen.findByRole("textbox", { name: "Message" });
    fireEvent.change(field, { target: { value: "draft" } });
    fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    expect(calls("site_messages_reply")).toEqual([]);
    expect(field).toHaveValue("draft");
  });

  it("Undo leaves after two minutes without new messages, and a message taken back never returns from a poll", async () => {
    const mine = msg(5, true, "oops", iso(-100_000));
    const later = msg(6, true, "kept", iso(-10_000));
    let items = [msg(1, false), mine, later];
    await show(
      {
        site_messages_inbox: () => inbox([conversation(7, 0)]),
        site_messages_thread: (args) => ({ with: bea, state: "acik", items: args.after ? items.filter((m) => m.id > Number(args.after) || m.id === 5) : items, more: false }),
        site_messages_act: () => null,
        site_messages_undo: () => null,
      },
      { target: { kind: "conversation", id: 7 } },
    );
    await screen.findByText("oops");
    expect(screen.getAllByRole("button", { name: "Take back this message" })).toHaveLength(2);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(15_000);
    });
    expect(screen.getAllByRole("button", { name: "Take back this message" })).toHaveLength(2);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(15_000);
    });
    // "oops" is now past two minutes: only "kept" still offers Undo.
    const undo = screen.getAllByRole("button", { name: "Take back this message" });
    expect(undo).toHaveLength(1);
    fireEvent.click(undo[0]);
    await waitFor(() => expect(screen.queryByText("kept")).toBeNull());
    items = [...items, msg(8, false, "new one")];
    await act(async () => {
      await vi.advanceTimersByTimeAsync(8_000);
    });
    await waitFor(() => expect(document.querySelector(".dm-list")?.textContent).toContain("new one"));
    expect(document.querySelector(".dm-list")?.textContent).not.toContain("kept");
  });

  it("polls every 8 s while active and every 30 s after two idle minutes", async () => {
    const { calls } = await show(
      {
        site_messages_inbox: () => inbox([conversation(7, 0)]),
        site_messages_thread: () => ({ with: bea, state: "acik", items: [msg(1, false)], more: false }),
        site_messages_act: () => null,
      },
      { target: { kind: "conversation", id: 7 } },
    );
    await screen.findByText("m1");
    const polls = () => calls("site_messages_thread").filter((args) => args.after !== null).length;
    await act(async () => {
      await vi.advanceTimersByTimeAsync(8_000);
    });
    expect(polls()).toBe(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(120_000);
    });
    // The clock also moves with real time, so the next poll is found in small steps; the one after
    // it comes 30 s later.
    const before = polls();
    for (let step = 0; step < 400 && polls() === before; step += 1) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(100);
      });
    }
    expect(polls()).toBe(before + 1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(29_000);
    });
    expect(polls()).toBe(before + 1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_000);
    });
    expect(polls()).toBe(before + 2);
  });

  it("accepting a request switches to the inbox with the conversation still open and the composer shown", async () => {
    let state = "istek";
    const { calls } = await show(
      {
        site_messages_inbox: (args) => (args.requests ? inbox([conversation(9, 1)], 0, 1) : inbox([conversation(9, 0)])),
        site_messages_thread: () => ({ with: bea, state, items: [msg(1, false, "may I?")], more: false }),
        site_messages_act: (args) => {
          if (args.action === "kabul") state = "acik";
          return null;
        },
      },
      { box: "requests" },
    );
    fireEvent.click(await screen.findByRole("button", { name: /Bea/ }));
    await screen.findByText(/Bea wants to message you/);
    expect(calls("site_messages_act")).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Accept" }));
    await screen.findByRole("textbox", { name: "Message" });
    expect(screen.getByRole("tab", { name: /Inbox/ })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByText("may I?")).toBeInTheDocument();
    expect(calls("site_messages_act").map((args) => args.action)).toEqual(["kabul", "okundu"]);
  });

  it("refuses a first message with a link to someone one is not connected with, without a request", async () => {
    const { calls } = await show(
      {
        site_messages_inbox: () => inbox([]),
        site_people_profile: () => ({ id: "u2", name: "Bea", handle: "bea", can: { message: true, connect: true }, rel: { state: "none", mine: null } }),
        site_messages_send: () => ({ conversation: 3, message: msg(1, true) }),
      },
      { target: { kind: "compose", user: "u2", name: "Bea" } },
    );
    await screen.findByText(/You are not connected, so your first message goes to their requests/);
    const field = screen.getByRole("textbox", { name: "Message" });
    await waitFor(() => expect(field).toBeEnabled());
    fireEvent.change(field, { target: { value: "see my work at site.dev" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(await screen.findByText("A first message to someone you are not connected with cannot contain links.")).toBeInTheDocument();
    expect(calls("site_messages_send")).toEqual([]);
    expect(field).toHaveValue("see my work at site.dev");
  });

  it("a new message to someone with a conversation already listed opens that conversation", async () => {
    await show(
      {
        site_messages_inbox: () => inbox([conversation(4, 0, "earlier chat")]),
        site_messages_thread: () => ({ with: bea, state: "acik", items: [msg(1, false, "from before")], more: false }),
        site_messages_act: () => null,
        site_people_profile: () => ({ id: "u2", name: "Bea", can: { message: true }, rel: { state: "on", mine: null } }),
      },
      { target: { kind: "compose", user: "BEA", name: "Bea" } },
    );
    expect(await screen.findByText("from before")).toBeInTheDocument();
    expect(document.querySelector(".dm-row")).toHaveAttribute("aria-current", "true");
  });

  describe("a request that waits for acceptance", () => {
    const cem = host.strangerProfile.id;
    const request = host.firstMessage.conversation;
    const waitingNote = "Your request has not been accepted yet. You can keep writing once it is.";

    // The stand-in's answers around Ada's first message to Cem; `answered` once Cem wrote back.
    function site(phase: { sent: boolean; answered: boolean }): Table {
      const newer = (after: unknown) => (phase.answered ? host.answeredPoll : { ...host.waitingThread, items: host.waitingThread.items.filter((m) => m.id > Number(after)) });
      return {
        site_people_profile: () => host.strangerProfile,
        site_messages_inbox: () =>
          phase.sent ? host.inboxWithRequest : { ...host.inboxWithRequest, items: host.inboxWithRequest.items.filter((item) => item.id !== request) },
        site_messages_send: () => {
          phase.sent = true;
          return host.firstMessage;
        },
        site_messages_thread: (args) => (args.after ? newer(args.after) : host.waitingThread),
        site_messages_act: () => null,
        site_messages_reply: () => {
          if (!phase.answered) throw host.secondRefused;
          return host.replyAfterAnswer;
        },
      };
    }

    it("holds back what comes after the first message until the other side answers", async () => {
      const phase = { sent: false, answered: false };
      const { calls } = await show(site(phase), { target: { kind: "compose", user: cem, name: "Cem Arslan" } });
      await screen.findByText(/You can write more once they accept/);
      const field = screen.getByRole("textbox", { name: "Message" });
      await waitFor(() => expect(field).toBeEnabled());
      fireEvent.change(field, { target: { value: host.firstMessage.message.text } });
      fireEvent.keyDown(field, { key: "Enter" });

      expect(await screen.findByText(waitingNote)).toBeInTheDocument();
      expect(screen.getByText(host.firstMessage.message.text)).toBeInTheDocument();
      expect(screen.queryByRole("textbox", { name: "Message" })).toBeNull();
      expect(calls("site_messages_send")).toEqual([{ to: cem, text: host.firstMessage.message.text }]);

      // Cem writes back, which accepts the request: the next poll brings the composer back.
      phase.answered = true;
      await act(async () => {
        await vi.advanceTimersByTimeAsync(8_000);
      });
      await waitFor(() => expect(document.querySelector(".dm-list")?.textContent).toContain(host.answeredPoll.items[0].text));
      const composer = await screen.findByRole("textbox", { name: "Message" });
      expect(screen.queryByText(waitingNote)).toBeNull();
      fireEvent.change(composer, { target: { value: host.replyAfterAnswer.message.text } });
      fireEvent.keyDown(composer, { key: "Enter" });
      await waitFor(() => expect(calls("site_messages_reply")).toEqual([{ id: request, text: host.replyAfterAnswer.message.text }]));
      await waitFor(() => expect(screen.queryByText("Not sent.")).toBeNull());
    });

    it.each([
      ["en", waitingNote],
      ["tr", "İsteğin henüz kabul edilmedi. Kabul edilince yazmaya devam edebilirsin."],
    ] as const)("a second message the site refuses anyway stays as Not sent and says why where the composer was (%s)", async (language, note) => {
      LanguageStore.setLanguage(language);
      try {
        const { calls } = await show(site({ sent: true, answered: false }), { target: { kind: "conversation", id: request } });
        const field = await screen.findByRole("textbox", { name: language === "en" ? "Message" : "Mesaj" });
        fireEvent.change(field, { target: { value: "Are you there?" } });
        fireEvent.keyDown(field, { key: "Enter" });
        expect(await screen.findByText(note)).toBeInTheDocument();
        // Told once, in place of the composer; the text stays on screen to retry.
        expect(screen.getAllByText(note)).toHaveLength(1);
        expect(screen.getByText("Are you there?")).toBeInTheDocument();
        expect(screen.getByText(language === "en" ? "Not sent." : "Gönderilmedi.")).toBeInTheDocument();
        expect(screen.queryByRole("textbox")).toBeNull();
        expect(calls("site_messages_reply")).toHaveLength(1);
      } finally {
        LanguageStore.setLanguage("en");
      }
    });
  });
});

describe("a page the window started again", () => {
  afterEach(() => startKeptForTests(false));

  it("opens the conversation that was open, with its unsent message, which goes once sent", async () => {
    const table: Table = {
      site_messages_inbox: () => inbox([conversation(7, 0), { ...conversation(8, 0), with: { ...bea, id: "u3", name: "Cem" } }]),
      site_messages_thread: () => ({ with: bea, state: "acik", items: [msg(1, false)], more: false }),
      site_messages_act: () => null,
      site_messages_reply: (args) => ({ conversation: 7, message: msg(2, true, String(args.text)) }),
    };
    await show(table);
    fireEvent.click(await screen.findByRole("button", { name: /Bea/ }));
    fireEvent.change(await screen.findByRole("textbox", { name: "Message" }), { target: { value: "Half a thought" } });
    // The page's process ends: nothing unmounts, the page is gone.
    document.body.replaceChildren();
    startKeptForTests(true);
    const { calls } = await show(table);
    const field = await screen.findByRole("textbox", { name: "Message" });
    expect(field).toHaveValue("Half a thought");
    expect(screen.getAllByRole("button", { name: /Bea/ })[0]).toHaveAttribute("aria-current", "true");
    expect(screen.getByRole("button", { name: "Send" })).toBeEnabled();
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(calls("site_messages_reply")).toEqual([{ id: 7, text: "Half a thought" }]));
    // Sent, it is no draft to bring back any more.
    document.body.replaceChildren();
    startKeptForTests(true);
    await show(table);
    expect(await screen.findByRole("textbox", { name: "Message" })).toHaveValue("");
  });

  it.each([
    ["a conversation id as text", { open: { kind: "conversation", id: "7" } }],
    ["a conversation id beyond any", { open: { kind: "conversation", id: 1e300 } }],
    ["a new message to no one", { open: { kind: "compose" } }],
    ["a new message to a number", { open: { kind: "compose", user: 5 } }],
    ["a new message to a name longer than any", { open: { kind: "compose", user: "x".repeat(5000) } }],
    ["an array where the open conversation was", { open: [7] }],
    ["an open conversation of another kind", { open: { kind: "channel", id: 7 } }],
    ["a box that does not exist", { box: "archive" }],
    ["a box as a number", { box: 3 }],
    ["a draft as an object", { "draft.7": { text: "Half a thought" }, open: { kind: "conversation", id: 7 } }],
    ["a draft longer than any message", { "draft.7": "x".repeat(70_000), open: { kind: "conversation", id: 7 } }],
  ])("opens usable, leaving out and naming %s", async (_, stored) => {
    const table: Table = {
      site_messages_inbox: () => inbox([conversation(7, 0)]),
      site_messages_thread: () => ({ with: bea, state: "acik", items: [msg(1, false)], more: false }),
      site_messages_act: () => null,
    };
    for (const [key, value] of Object.entries(stored)) sessionStorage.setItem(`quv.desktop.kept.messages.${key}`, JSON.stringify(value));
    startKeptForTests(true);
    await show(table);
    expect((await screen.findAllByRole("button", { name: /Bea/ }))[0]).toBeInTheDocument();
    if ("draft.7" in stored) expect(await screen.findByRole("textbox", { name: "Message" })).toHaveValue("");
    const named = Object.keys(stored).some((key) => key.startsWith("draft")) ? "Message" : "Messages";
    await waitFor(() => expect(kept().lostSoFar()).toEqual([named]));
  });
});
