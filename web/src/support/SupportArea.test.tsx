import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { answeredThread, created, deskWithResolved, fullDesk, hiddenThread, missingThread, replied, resolvedThread } from "../test/host-answers/support";
import { SupportScreen } from "./SupportArea";
import { LanguageStore } from "../i18n/language";
import { bodyText } from "./texts";

// A thread's messages read each message's text once a render: counting the calls counts their renders.
vi.mock("./texts", async (original) => {
  const texts = await original<typeof import("./texts")>();
  return { ...texts, bodyText: vi.fn(texts.bodyText) };
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

async function show(table: Record<string, (args: Record<string, unknown>) => unknown>, user = ada) {
  const fake = hostServices({ site_session: () => ({ signedIn: true, user }), site_me: () => ({ user }), ...table });
  const signIn = vi.fn(async () => true);
  const verify = vi.fn(async () => true);
  render(
    <ServicesProvider services={fake.services}>
      <SupportScreen signIn={signIn} verify={verify} />
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  return { ...fake, signIn, verify };
}

describe("support desk", () => {
  test("lists requests newest first with the day the site stamped, and disables New request at five open ones", async () => {
    await show({ site_support_desk: () => fullDesk });
    await screen.findByText("Spam in a community");
    expect([...document.querySelectorAll(".support-row-subject")].map((node) => node.textContent)).toEqual([
      "Spam in a community",
      "Idea: a dark dock",
      "Credits not added",
      "Search misses items",
      "Install stuck at download",
    ]);
    // The site stamps 13 December 2026, noon UTC: the same day or the next in any time zone.
    expect(screen.getAllByText(/Updated Dec 1[34], 2026$/)).toHaveLength(5);
    expect(screen.getByText(/^Reported Dec 1[34], 2026$/)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "New request" })).toBeDisabled();
    expect(screen.getByText(/You have 5 open requests/)).toBeInTheDocument();
    expect(screen.getAllByText("New reply")).toHaveLength(1);
    expect(screen.getByRole("button", { name: /Install stuck at download/ })).toHaveTextContent("New reply");
  });

  test.each([
    [{ kind: "server", status: 404 }, "The support desk is coming to", true],
    [{ kind: "desktopOnly" }, "Help & support works in the QUV skills desktop app.", false],
    [{ kind: "offline" }, "No connection to", true],
  ])("a desk failing with %j shows %j", async (error, text, retry) => {
    await show({
      site_support_desk: () => {
        throw error;
      },
    });
    await screen.findByText((content) => content.startsWith(text));
    expect(screen.queryByRole("button", { name: "Try again" }) !== null).toBe(retry);
  });

  test("an unverified account is asked to verify first", async () => {
    const { verify } = await show({ site_support_desk: () => fullDesk }, { ...ada, emailVerified: false });
    await userEvent.click(await screen.findByRole("button", { name: "Verify email" }));
    expect(verify).toHaveBeenCalled();
  });
});

describe("new request", () => {
  test("a card number is refused before sending; a clean request opens its thread with the notice, which fades after 6 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const fadeSetAt: number[] = [];
    const setTimer = globalThis.setTimeout;
    vi.spyOn(globalThis, "setTimeout").mockImplementation(((handler: TimerHandler, delay?: number, ...rest: unknown[]) => {
      if (delay === 6000) fadeSetAt.push(Date.now());
      return setTimer(handler, delay, ...rest);
    }) as typeof setTimeout);
    const create = vi.fn(() => created);
    const { invoke } = await show({
      site_support_desk: () => deskWithResolved,
      site_ticket_create: create,
      site_ticket: () => hiddenThread,
    });
    await user.click(await screen.findByRole("button", { name: "New request" }));
    await user.click(screen.getByRole("button", { name: "Send request" }));
    expect(screen.getByText("Choose what this is about.")).toBeInTheDocument();
    await user.click(screen.getByRole("radio", { name: /^Problem/ }));
    await user.type(screen.getByLabelText("Subject"), "Charge");
    await user.type(screen.getByLabelText("Message"), "Card 4111 1111 1111 1111 was charged twice");
    expect(screen.getByText(/This looks like a card number/)).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Send request" }));
    expect(create).not.toHaveBeenCalled();
    expect(screen.getByLabelText("Message")).toHaveFocus();

    await user.clear(screen.getByLabelText("Message"));
    await user.type(screen.getByLabelText("Message"), "Card 4111 1111 1111 1112 was charged twice");
    await user.click(screen.getByRole("button", { name: "Send request" }));
    expect(create).toHaveBeenCalledWith({
      ticket: { kind: "sorun", subject: "Charge", body: "Card 4111 1111 1111 1112 was charged twice", transactionId: null, shareable: false },
    });
    await screen.findByText("Request D-2 sent. Replies appear here.");
    expect(screen.getByText("Hidden by the QUV team, for example because it contained a password.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_ticket", { id: created.id });
    // The clock also moves with real time, by as much as the machine's load makes the steps above take:
    // the 6 s count from when the notice's timer was set.
    const shown = fadeSetAt[0];
    expect(shown).toBeDefined();
    act(() => vi.advanceTimersByTime(shown + 5900 - Date.now()));
    expect(screen.getByText("Request D-2 sent. Replies appear here.")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(100));
    expect(screen.queryByText("Request D-2 sent. Replies appear here.")).toBeNull();
  });

  // React sets a radio's name again whenever it draws it, taking it out of its group and back.
  test("a key in the subject leaves the kind's radio buttons untouched; a language switch redraws them", async () => {
    const user = userEvent.setup();
    await show({ site_support_desk: () => deskWithResolved });
    await user.click(await screen.findByRole("button", { name: "New request" }));
    await user.click(screen.getByRole("radio", { name: /^Problem/ }));
    const touched: string[] = [];
    const watch = new MutationObserver((changes) => touched.push(...changes.map((change) => change.attributeName ?? change.type)));
    const kinds = screen.getByRole("group", { name: "What is it about?" });
    watch.observe(kinds, { subtree: true, attributes: true, childList: true });
    await user.type(screen.getByLabelText("Subject"), "Crash");
    await act(async () => undefined);
    expect(screen.getByLabelText("Subject")).toHaveValue("Crash");
    expect(touched).toEqual([]);
    watch.disconnect();
    act(() => LanguageStore.setLanguage("tr"));
    expect(screen.getByRole("group", { name: "Ne hakkında?" })).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("en"));
  });

  test("a daily limit of 7,200 s reads in hours", async () => {
    const user = userEvent.setup();
    await show({
      site_support_desk: () => deskWithResolved,
      site_ticket_create: () => {
        throw { kind: "rateLimited", retryAfter: 7200 };
      },
    });
    await user.click(await screen.findByRole("button", { name: "New request" }));
    await user.click(screen.getByRole("radio", { name: /^Problem/ }));
    await user.type(screen.getByLabelText("Subject"), "Crash");
    await user.type(screen.getByLabelText("Message"), "It crashes on start.");
    await user.click(screen.getByRole("button", { name: "Send request" }));
    expect(await screen.findByText("You can open 5 requests a day. Try again in about 2 h.")).toBeInTheDocument();
    expect(screen.getByLabelText("Subject")).toHaveValue("Crash");
  });
});

describe("thread", () => {
  test("a resolved request reopens with a reply; a failed reply keeps the text and shows the message limit", async () => {
    const user = userEvent.setup();
    let fail = true;
    const reply = vi.fn(() => {
      if (fail) throw { kind: "rateLimited", retryAfter: 100 };
      return replied;
    });
    await show({
      site_support_desk: () => deskWithResolved,
      site_ticket: () => resolvedThread,
      site_ticket_reply: reply,
    });
    await user.click(await screen.findByRole("button", { name: /Install stuck at download/ }));
    await screen.findByText("This request is resolved. Writing again reopens it.");
    expect(screen.getByText(/Opened Dec 1[34], 2026$/)).toBeInTheDocument();
    expect(screen.getByText(/^QUV team marked this Resolved · Dec 1[34]/)).toBeInTheDocument();
    const field = screen.getByRole("textbox", { name: "Message" });
    await user.type(field, " thanks\u200B ");
    await user.click(screen.getByRole("button", { name: "Send and reopen" }));
    expect(await screen.findByText("You can send 30 messages a day. Try again in 2 min.")).toBeInTheDocument();
    expect(field).toHaveValue(" thanks\u200B ");
    fail = false;
    await user.click(screen.getByRole("button", { name: "Send and reopen" }));
    await screen.findByText("Message sent.");
    expect(reply).toHaveBeenLastCalledWith({ id: resolvedThread.ticket.id, body: "thanks" });
    expect(field).toHaveValue("");
  });

  test("a thread's messages are not drawn again for keys in the reply field, and follow the language after them", async () => {
    const user = userEvent.setup();
    await show({ site_support_desk: () => deskWithResolved, site_ticket: () => resolvedThread });
    await user.click(await screen.findByRole("button", { name: /Install stuck at download/ }));
    await screen.findByText(/^QUV team marked this Resolved · /);
    const drawn = vi.mocked(bodyText).mock.calls.length;
    expect(drawn).toBeGreaterThan(0);
    await user.type(screen.getByRole("textbox", { name: "Message" }), "thanks");
    expect(vi.mocked(bodyText).mock.calls.length).toBe(drawn);
    act(() => LanguageStore.setLanguage("tr"));
    expect(vi.mocked(bodyText).mock.calls.length).toBeGreaterThan(drawn);
    expect(screen.getByText(/^QUV ekibi durumu Çözüldü yaptı · /)).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "Mesaj" })).toHaveValue("thanks");
  });

  test("a missing request offers the way back", async () => {
    await show({
      site_support_desk: () => fullDesk,
      site_ticket: () => {
        throw missingThread;
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: /Install stuck at download/ }));
    await screen.findByText("Request not found");
    fireEvent.click(screen.getByRole("button", { name: "Back to my requests" }));
    await screen.findByText("Install stuck at download");
  });
});

describe("support routes", () => {
  test("opening the same ticket again reads its thread afresh", async () => {
    let answered = false;
    const fake = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada }),
      site_support_desk: () => fullDesk,
      site_ticket: () => (answered ? resolvedThread : answeredThread),
    });
    const props = { signIn: vi.fn(async () => true), verify: vi.fn(async () => true) };
    const { rerender } = render(
      <ServicesProvider services={fake.services}>
        <SupportScreen {...props} route={{ ticket: answeredThread.ticket.id, seq: 1 }} />
      </ServicesProvider>,
    );
    await act(async () => {
      await fake.services.session!.refresh();
    });
    await screen.findByText("Thanks for telling us: it was a slow mirror, fixed since.");
    answered = true;
    rerender(
      <ServicesProvider services={fake.services}>
        <SupportScreen {...props} route={{ ticket: answeredThread.ticket.id, seq: 2 }} />
      </ServicesProvider>,
    );
    expect(await screen.findByText(/^QUV team marked this Resolved/)).toBeInTheDocument();
  });
});
