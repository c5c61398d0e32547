import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { SupportScreen } from "./SupportArea";

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const ticket = (n: number, status = "acik", updatedAt = `2026-03-0${n}T10:00:00Z`) => ({
  id: `t${n}`,
  no: `D-${n}`,
  kind: "sorun",
  subject: `Subject ${n}`,
  status,
  unread: n === 1,
  updatedAt,
});

const thread = (status = "acik") => ({
  ticket: { id: "t9", no: "D-9", kind: "sorun", subject: "Install fails", status, shareable: false, openedAt: "2026-03-01T10:00:00Z", updatedAt: "2026-03-01T10:00:00Z" },
  messages: [
    { id: "m1", at: "2026-03-01T10:00:00Z", staff: false, body: "It stops.", event: null },
    { id: "m2", at: "2026-03-01T11:00:00Z", staff: true, body: "[gizlendi]", event: null },
  ],
  topic: null,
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
  test("lists requests newest first and disables New request at five open ones", async () => {
    const tickets = [1, 2, 3, 4, 5].map((n) => ticket(n));
    await show({ site_support_desk: () => ({ tickets, reports: [] }) });
    await screen.findByText("Subject 5");
    expect(screen.getAllByText(/^Subject/).map((node) => node.textContent)).toEqual(["Subject 5", "Subject 4", "Subject 3", "Subject 2", "Subject 1"]);
    expect(screen.getByRole("button", { name: "New request" })).toBeDisabled();
    expect(screen.getByText(/You have 5 open requests/)).toBeInTheDocument();
    expect(screen.getByText("New reply")).toBeInTheDocument();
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
    const { verify } = await show({ site_support_desk: () => ({ tickets: [], reports: [] }) }, { ...ada, emailVerified: false });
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
    const create = vi.fn(() => ({ id: "t9", no: "D-9" }));
    const { invoke } = await show({
      site_support_desk: () => ({ tickets: [], reports: [] }),
      site_ticket_create: create,
      site_ticket: () => thread(),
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
    await screen.findByText("Request D-9 sent. Replies appear here.");
    expect(screen.getByText("Hidden by the QUV team, for example because it contained a password.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("site_ticket", { id: "t9" });
    // The clock also moves with real time, by as much as the machine's load makes the steps above take:
    // the 6 s count from when the notice's timer was set.
    const shown = fadeSetAt[0];
    expect(shown).toBeDefined();
    act(() => vi.advanceTimersByTime(shown + 5900 - Date.now()));
    expect(screen.getByText("Request D-9 sent. Replies appear here.")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(100));
    expect(screen.queryByText("Request D-9 sent. Replies appear here.")).toBeNull();
  });

  test("a daily limit of 7,200 s reads in hours", async () => {
    const user = userEvent.setup();
    await show({
      site_support_desk: () => ({ tickets: [], reports: [] }),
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
      return null;
    });
    await show({
      site_support_desk: () => ({ tickets: [ticket(9, "cozuldu")], reports: [] }),
      site_ticket: () => thread("cozuldu"),
      site_ticket_reply: reply,
    });
    await user.click(await screen.findByRole("button", { name: /Subject 9/ }));
    await screen.findByText("This request is resolved. Writing again reopens it.");
    const field = screen.getByRole("textbox", { name: "Message" });
    await user.type(field, " thanks\u200B ");
    await user.click(screen.getByRole("button", { name: "Send and reopen" }));
    expect(await screen.findByText("You can send 30 messages a day. Try again in 2 min.")).toBeInTheDocument();
    expect(field).toHaveValue(" thanks\u200B ");
    fail = false;
    await user.click(screen.getByRole("button", { name: "Send and reopen" }));
    await screen.findByText("Message sent.");
    expect(reply).toHaveBeenLastCalledWith({ id: "t9", body: "thanks" });
    expect(field).toHaveValue("");
  });

  test("a missing request offers the way back", async () => {
    await show({
      site_support_desk: () => ({ tickets: [ticket(9)], reports: [] }),
      site_ticket: () => {
        throw { kind: "notFound" };
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: /Subject 9/ }));
    await screen.findByText("Request not found");
    fireEvent.click(screen.getByRole("button", { name: "Back to my requests" }));
    await screen.findByText("Subject 9");
  });
});

describe("support routes", () => {
  test("opening the same ticket again reads its thread afresh", async () => {
    let answered = false;
    const fake = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada }),
      site_support_desk: () => ({ tickets: [], reports: [] }),
      site_ticket: () => {
        const base = thread();
        return answered ? { ...base, messages: [...base.messages, { id: "m3", at: "2026-03-01T12:00:00Z", staff: true, body: "Fixed now.", event: null }] } : base;
      },
    });
    const props = { signIn: vi.fn(async () => true), verify: vi.fn(async () => true) };
    const { rerender } = render(
      <ServicesProvider services={fake.services}>
        <SupportScreen {...props} route={{ ticket: "t9", seq: 1 }} />
      </ServicesProvider>,
    );
    await act(async () => {
      await fake.services.session!.refresh();
    });
    await screen.findByText("It stops.");
    answered = true;
    rerender(
      <ServicesProvider services={fake.services}>
        <SupportScreen {...props} route={{ ticket: "t9", seq: 2 }} />
      </ServicesProvider>,
    );
    expect(await screen.findByText("Fixed now.")).toBeInTheDocument();
  });
});
