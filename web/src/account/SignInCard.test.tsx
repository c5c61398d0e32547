import { afterEach, describe, expect, test, vi } from "vitest";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Profiler } from "react";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { SignInCard } from "./SignInCard";

afterEach(() => vi.useRealTimers());

type Table = Parameters<typeof hostServices>[0];

/** `onCommit`, when given, hears every commit of the card and its parts. */
function renderCard(table: Table, props: Partial<Parameters<typeof SignInCard>[0]> = {}, onCommit?: () => void) {
  const fake = hostServices({ site_session: () => ({ signedIn: false, user: null }), ...table });
  const onAccount = vi.fn();
  const onRefused = vi.fn();
  render(
    <ServicesProvider services={fake.services}>
      <Profiler id="card" onRender={() => onCommit?.()}>
        <SignInCard onAccount={onAccount} onRefused={onRefused} {...props} />
      </Profiler>
    </ServicesProvider>,
  );
  return { ...fake, onAccount, onRefused };
}

const submit = () => screen.getAllByRole("button").find((b) => b.getAttribute("type") === "submit")!;
const strong = "violet tractor mango sunrise";

/** Signs in with a password the site refuses, until the card says so. */
async function signInRefused() {
  const user = userEvent.setup();
  renderCard({
    site_login: () => {
      throw { kind: "wrongCredentials" };
    },
  });
  await user.type(screen.getByLabelText("Email"), "ada@example.com");
  await user.type(screen.getByLabelText("Password"), "nope");
  await user.click(submit());
  expect(await screen.findByText("Email or password is wrong.")).toBeInTheDocument();
  return user;
}

describe("sign in", () => {
  test("an empty password sends nothing and says so", async () => {
    const user = userEvent.setup();
    const { invoke, onRefused } = renderCard({});
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.click(submit());
    expect(screen.getByText("Enter your password.")).toBeInTheDocument();
    expect(screen.getByLabelText("Password")).toHaveFocus();
    expect(onRefused).toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalledWith("site_login", expect.anything());
  });

  test("wrong credentials go under the password, which is focused", async () => {
    await signInRefused();
    expect(screen.getByLabelText("Password")).toHaveFocus();
  });

  test("a verified user finishes with the session's name and e-mail", async () => {
    const user = userEvent.setup();
    const { onAccount } = renderCard({ site_login: () => ({ user: ada }) });
    await user.type(screen.getByLabelText("Email"), "ADA@example.com");
    await user.type(screen.getByLabelText("Password"), "x");
    await user.click(submit());
    await waitFor(() => expect(onAccount).toHaveBeenCalledWith({ name: "Ada", email: "ada@example.com" }));
  });
});

describe("typing", () => {
  test("a key renders nothing: the field holds what is typed, the card sends it", async () => {
    const user = userEvent.setup();
    const commits = vi.fn();
    const { invoke } = renderCard({ site_login: () => ({ user: ada }) }, {}, commits);
    const email = screen.getByLabelText("Email");
    await user.click(email);
    const renders = commits.mock.calls.length;
    await user.keyboard("ada@example.com");
    await user.type(screen.getByLabelText("Password"), "x");
    expect(email).toHaveValue("ada@example.com");
    expect(commits.mock.calls.length).toBe(renders);
    await user.click(submit());
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_login", expect.objectContaining({ email: "ada@example.com", password: "x" })));
  });

  test("a text the card sets is written into its field", async () => {
    const user = userEvent.setup();
    renderCard({ site_login: () => ({ user: ada }) }, { celebrate: () => new Promise<void>(() => undefined) });
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "secret");
    await user.click(submit());
    await waitFor(() => expect(screen.getByLabelText("Password")).toHaveValue(""));
  });

  test.each<{ way: string; mode: string | null; fill: Record<string, string>; steps: [string, string[]][] }>([
    {
      way: "Forgot password? and back to sign in",
      mode: null,
      fill: { Email: "ada@example.com", Password: "secret" },
      steps: [
        ["Forgot password?", ["Email"]],
        ["Back to sign in", ["Email", "Password"]],
      ],
    },
    {
      way: "a switch to sign in and back to create account",
      mode: "Create account",
      fill: { "Display name": "Ada", Email: "ada@example.com", Password: strong },
      steps: [
        ["Sign in", ["Email", "Password"]],
        ["Create account", ["Display name", "Email", "Password"]],
      ],
    },
  ])("a field drawn again after $way shows the text the card holds", async ({ mode, fill, steps }) => {
    const user = userEvent.setup();
    renderCard({});
    if (mode) await user.click(screen.getByRole("button", { name: mode }));
    for (const [label, text] of Object.entries(fill)) await user.type(screen.getByLabelText(label), text);
    for (const [button, shown] of steps) {
      await user.click(screen.getByRole("button", { name: button }));
      for (const label of shown) expect(screen.getByLabelText(label)).toHaveValue(fill[label]);
    }
  });

  test("the password tells while Caps Lock is on, until it loses the focus, and shows what was typed on demand", async () => {
    const user = userEvent.setup();
    renderCard({});
    const password = screen.getByLabelText("Password");
    await user.click(password);
    await user.keyboard("{CapsLock}a");
    expect(screen.getByText("Caps Lock is on.")).toBeInTheDocument();
    await user.keyboard("{CapsLock}b");
    expect(screen.queryByText("Caps Lock is on.")).toBeNull();
    await user.keyboard("{CapsLock}c");
    expect(screen.getByText("Caps Lock is on.")).toBeInTheDocument();
    await user.click(screen.getByLabelText("Email"));
    expect(screen.queryByText("Caps Lock is on.")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Show password" }));
    expect(password).toHaveAttribute("type", "text");
    expect(password).toHaveValue("abc");
    await user.click(screen.getByRole("button", { name: "Hide password" }));
    expect(password).toHaveAttribute("type", "password");
  });

  test("after a refused submit, a message goes as soon as its field is mended", async () => {
    const user = userEvent.setup();
    renderCard({});
    await user.type(screen.getByLabelText("Email"), "ada@");
    await user.click(submit());
    expect(screen.getByText("Enter an email like name@example.com.")).toBeInTheDocument();
    expect(screen.getByText("Enter your password.")).toBeInTheDocument();
    await user.type(screen.getByLabelText("Password"), "x");
    expect(screen.queryByText("Enter your password.")).toBeNull();
    await user.type(screen.getByLabelText("Email"), "example.com");
    expect(screen.queryByText("Enter an email like name@example.com.")).toBeNull();
  });

  test("the site's refusal under a field goes when that field is edited", async () => {
    const user = await signInRefused();
    await user.type(screen.getByLabelText("Email"), "m");
    expect(screen.getByText("Email or password is wrong.")).toBeInTheDocument();
    await user.keyboard("{Backspace}");
    await user.type(screen.getByLabelText("Password"), "!");
    expect(screen.queryByText("Email or password is wrong.")).toBeNull();
  });
});

describe("while a submit is in flight", () => {
  const unverified = { ...ada, emailVerified: false };
  test.each([
    { action: "Sign in", command: "site_login", mode: null, fill: [], account: ada },
    { action: "Create account", command: "site_register", mode: "Create account", fill: [["Display name", "Ada"]], account: unverified },
  ])("$action: no field message shows while the site answers, nor once the card empties the password", async ({ command, mode, fill, account }) => {
    const user = userEvent.setup();
    let answer: (value: unknown) => void = () => undefined;
    let finished: () => void = () => undefined;
    renderCard(
      { [command]: () => new Promise((resolve) => (answer = resolve)) },
      { celebrate: () => new Promise<void>((resolve) => (finished = resolve)) },
    );
    if (mode) await user.click(screen.getByRole("button", { name: mode }));
    for (const [label, text] of fill) await user.type(screen.getByLabelText(label), text);
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), strong);
    // Every message the card shows from the press on, however briefly.
    const shown: string[] = [];
    const watch = new MutationObserver(() => document.querySelectorAll(".ui-form-error").forEach((error) => shown.push(error.textContent ?? "")));
    watch.observe(document.body, { subtree: true, childList: true, characterData: true });
    await user.click(submit());
    await act(async () => answer({ user: account }));
    await act(async () => finished());
    watch.disconnect();
    expect(shown).toEqual([]);
  });
});

describe("registration", () => {
  test("the user is through before the celebration plays: onThrough comes first, onAccount after it", async () => {
    const user = userEvent.setup();
    let played: () => void = () => undefined;
    const celebrate = vi.fn(() => new Promise<void>((resolve) => (played = resolve)));
    const onThrough = vi.fn();
    const { onAccount } = renderCard({ site_login: () => ({ user: ada }) }, { celebrate, onThrough });
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "x");
    await user.click(submit());
    await waitFor(() => expect(celebrate).toHaveBeenCalled());
    expect(onThrough).toHaveBeenCalledTimes(1);
    expect(onAccount).not.toHaveBeenCalled();
    await act(async () => played());
    await waitFor(() => expect(onAccount).toHaveBeenCalled());
  });

  test("local checks focus the first failing field in order", async () => {
    const user = userEvent.setup();
    const { invoke } = renderCard({});
    await user.click(screen.getByRole("button", { name: "Create account" }));
    expect(screen.getByLabelText("Display name")).toHaveFocus();
    await user.type(screen.getByLabelText("Display name"), "Ada");
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "admin12345!!!!!!");
    await user.click(submit());
    expect(screen.getByText("This password is easy to guess. Pick one of your own.")).toBeInTheDocument();
    expect(screen.getByLabelText("Password")).toHaveFocus();
    expect(screen.getByText("At least 15 characters (15/15)")).toBeInTheDocument();
    expect(invoke).not.toHaveBeenCalledWith("site_register", expect.anything());
  });

  test("one character ticks none of the checklist's rules but the e-mail one", async () => {
    const user = userEvent.setup();
    renderCard({});
    await user.click(screen.getByRole("button", { name: "Create account" }));
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "k");
    const ticked = (text: string) => screen.getByText(text).closest("li")!.hasAttribute("data-ok");
    expect(ticked("At least 15 characters (1/15)")).toBe(false);
    expect(ticked("Hard to guess: not a common password or one repeated character")).toBe(false);
    expect(ticked("Not your email address")).toBe(true);
  });

  test("Terms of use and Privacy are two links, each opening its own page in the flow window", async () => {
    const user = userEvent.setup();
    const { invoke } = renderCard({ site_flow_open: () => "flow-1" });
    await user.click(screen.getByRole("button", { name: "Create account" }));
    const terms = screen.getByRole("button", { name: "Terms of use" });
    const privacy = screen.getByRole("button", { name: "Privacy" });
    expect(terms.nextSibling).not.toBe(privacy);
    expect(terms.parentElement!.textContent).toBe("Signing up means these apply: Terms of use·Privacy");
    await user.click(terms);
    expect(invoke).toHaveBeenLastCalledWith("site_flow_open", { request: { kind: "page", path: "yasal/kosullar" } });
    await user.click(privacy);
    expect(invoke).toHaveBeenLastCalledWith("site_flow_open", { request: { kind: "page", path: "yasal/gizlilik" } });
  });

  test("an unverified new account goes to the verify step; continue without verifying lets the user in", async () => {
    const user = userEvent.setup();
    const fresh = { ...ada, emailVerified: false };
    const { onAccount, invoke } = renderCard({ site_register: () => ({ user: fresh }) });
    await user.click(screen.getByRole("button", { name: "Create account" }));
    await user.type(screen.getByLabelText("Display name"), "  Ada ");
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), strong);
    await user.click(submit());
    expect(invoke).toHaveBeenCalledWith("site_register", { name: "Ada", email: "ada@example.com", password: strong, locale: "en" });
    expect(await screen.findByText("Account created. One more step: verify your email.")).toBeInTheDocument();
    expect(screen.getByText("We sent a link to ada@example.com. It works for 24 hours.")).toBeInTheDocument();
    expect(screen.getByLabelText("Verification link from the email")).toHaveFocus();
    await user.click(screen.getByRole("button", { name: "Continue without verifying" }));
    await waitFor(() => expect(onAccount).toHaveBeenCalledWith({ name: "Ada", email: "ada@example.com" }));
  });

  test("a site field error goes under that field", async () => {
    const user = userEvent.setup();
    renderCard({
      site_register: () => {
        throw { kind: "conflict", code: "kayitli", field: "email" };
      },
    });
    await user.click(screen.getByRole("button", { name: "Create account" }));
    await user.type(screen.getByLabelText("Display name"), "Ada");
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), strong);
    await user.click(submit());
    expect(await screen.findByText("This email is already registered. Sign in instead.")).toBeInTheDocument();
    expect(screen.getByLabelText("Email")).toHaveFocus();
  });
});

describe("rate limits", () => {
  test.each([
    [90, "1:30", 2],
    [undefined, "1:00", 1],
  ])("retryAfter %s blocks for %s and unblocks by itself", async (retryAfter, clock, minutes) => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    renderCard({
      site_login: () => {
        throw { kind: "rateLimited", retryAfter };
      },
    });
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "x");
    await user.click(submit());
    expect(await screen.findByText(`Too many attempts. quvskills.com asks you to wait about ${minutes} min.`)).toBeInTheDocument();
    expect(submit()).toHaveTextContent(`Try again in ${clock}`);
    expect(submit()).toBeDisabled();
    await act(async () => vi.advanceTimersByTime((retryAfter ?? 60) * 1000 + 1000));
    expect(submit()).toHaveTextContent("Sign in");
    expect(submit()).toBeEnabled();
    expect(screen.queryByText(/Too many attempts/)).toBeNull();
  });
});

describe("forgot and reset", () => {
  test("forgot leads to reset with the mail banner; reset returns to sign in", async () => {
    const user = userEvent.setup();
    const { invoke } = renderCard({ site_forgot_password: () => null, site_reset_password: () => null });
    await user.click(screen.getByRole("button", { name: "Forgot password?" }));
    expect(screen.getByRole("heading", { name: "Reset your password" })).toBeInTheDocument();
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.click(submit());
    expect(invoke).toHaveBeenCalledWith("site_forgot_password", { email: "ada@example.com", locale: "en" });
    expect(await screen.findByText("If an account exists for ada@example.com, a reset link is on its way. It works for 30 minutes.")).toBeInTheDocument();
    await user.type(screen.getByLabelText("Reset link from the email"), " https://quvskills.com/hesap#token=abc ");
    await user.type(screen.getByLabelText("New password"), "ada");
    await user.click(submit());
    expect(screen.getByText("Use at least 15 characters.")).toBeInTheDocument();
    await user.clear(screen.getByLabelText("New password"));
    await user.type(screen.getByLabelText("New password"), strong);
    await user.click(submit());
    expect(invoke).toHaveBeenCalledWith("site_reset_password", { link: "https://quvskills.com/hesap#token=abc", password: strong });
    expect(await screen.findByText("Password changed. You were signed out everywhere; sign in with the new password.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeInTheDocument();
  });
});

describe("GitHub sign-in", () => {
  function githubCard(table: Table) {
    let emitLater: (event: string, payload: unknown) => void = () => {};
    const fake = renderCard({
      site_flow_open: () => {
        // The host may send the outcome before the flow id reaches the page.
        setTimeout(() => emitLater("site-flow", outcome), 0);
        return "flow-1";
      },
      site_flow_close: () => null,
      ...table,
    });
    emitLater = fake.emit;
    return fake;
  }
  let outcome: unknown;

  test.each([
    [{ id: "flow-1", flow: "signIn", status: "closed" }, "GitHub sign-in was cancelled."],
    [{ id: "flow-1", flow: "signIn", status: "failed", code: "hesap-var" }, "An account with this email already exists. Sign in with email and password."],
    [{ id: "flow-1", flow: "signIn", status: "failed" }, "GitHub sign-in did not finish. Try again."],
    [{ id: "flow-1", flow: "signIn", status: "completed" }, "GitHub sign-in finished, but quvskills.com did not confirm the session. Try again."],
  ])("%o", async (event, text) => {
    outcome = event;
    const user = userEvent.setup();
    githubCard({});
    await user.click(screen.getByRole("button", { name: "Continue with GitHub" }));
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Continue with GitHub" })).toBeEnabled();
  });

  test("completed with a verified user finishes; events of other flows are ignored", async () => {
    const user = userEvent.setup();
    outcome = { id: "other", flow: "signIn", status: "failed" };
    const { emit, onAccount } = githubCard({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada }),
    });
    await user.click(screen.getByRole("button", { name: "Continue with GitHub" }));
    expect(await screen.findByRole("button", { name: "Cancel GitHub sign-in" })).toBeInTheDocument();
    act(() => emit("site-flow", { id: "flow-1", flow: "signIn", status: "blocked", host: "evil.example" }));
    expect(screen.getByText("The sign-in window blocked a page outside GitHub (evil.example).")).toBeInTheDocument();
    act(() => emit("site-flow", { id: "flow-1", flow: "signIn", status: "completed" }));
    await waitFor(() => expect(onAccount).toHaveBeenCalledWith({ name: "Ada", email: "ada@example.com" }));
  });

  test("after a refused password, GitHub signs in without the e-mail form's message or busy button", async () => {
    const user = userEvent.setup();
    outcome = { id: "flow-1", flow: "signIn", status: "completed" };
    let signedIn = false;
    let celebrated: () => void = () => {};
    const celebrate = () => new Promise<void>((resolve) => (celebrated = resolve));
    const fake = hostServices({
      site_session: () => (signedIn ? { signedIn: true, user: ada } : { signedIn: false, user: null }),
      site_me: () => ({ user: signedIn ? ada : null }),
      site_login: () => {
        throw { kind: "wrongCredentials" };
      },
      site_flow_open: () => {
        signedIn = true;
        setTimeout(() => fake.emit("site-flow", outcome), 0);
        return "flow-1";
      },
      site_flow_close: () => null,
    });
    const onAccount = vi.fn();
    render(
      <ServicesProvider services={fake.services}>
        <SignInCard onAccount={onAccount} celebrate={celebrate} />
      </ServicesProvider>,
    );
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "nope");
    await user.click(submit());
    expect(await screen.findByText("Email or password is wrong.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Continue with GitHub" }));
    // Finishing: the password is cleared while the card celebrates.
    await waitFor(() => expect(screen.getByLabelText("Password")).toHaveValue(""));
    await waitFor(() => expect(screen.getByRole("button", { name: "Waiting for GitHub" })).toBeInTheDocument());
    expect(screen.queryByText("Enter your password.")).toBeNull();
    expect(screen.getByLabelText("Password")).not.toHaveAttribute("aria-invalid", "true");
    expect(submit()).not.toHaveTextContent("Signing in");
    await act(async () => celebrated());
    await waitFor(() => expect(onAccount).toHaveBeenCalledWith({ name: "Ada", email: "ada@example.com" }));
  });

  test("cancel closes the flow window and ends as cancelled", async () => {
    const user = userEvent.setup();
    outcome = { id: "nobody", flow: "signIn", status: "closed" };
    const { invoke } = githubCard({});
    await user.click(screen.getByRole("button", { name: "Continue with GitHub" }));
    await user.click(await screen.findByRole("button", { name: "Cancel GitHub sign-in" }));
    expect(invoke).toHaveBeenCalledWith("site_flow_close", {});
    expect(await screen.findByText("GitHub sign-in was cancelled.")).toBeInTheDocument();
  });
});

test("in Turkish the card speaks Turkish and sends the Turkish locale", async () => {
  LanguageStore.setLanguage("tr");
  const user = userEvent.setup();
  const { invoke } = renderCard({ site_login: () => ({ user: ada }) });
  expect(screen.getByRole("heading", { name: "Tekrar hoş geldin" })).toBeInTheDocument();
  await user.type(screen.getByLabelText("E-posta"), "ada@example.com");
  await user.type(screen.getByLabelText("Şifre"), "x");
  await user.click(submit());
  expect(invoke).toHaveBeenCalledWith("site_login", { email: "ada@example.com", password: "x", locale: "tr" });
});
