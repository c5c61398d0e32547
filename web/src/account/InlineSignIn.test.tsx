import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import type { SiteUser } from "../site/models";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";
import { AccountDashboard } from "./AccountDashboard";

afterEach(() => {
  LanguageStore.setLanguage("en");
  window.localStorage.clear();
  window.sessionStorage.clear();
});

type Table = Record<string, (args: Record<string, unknown>) => unknown>;

/** The dashboard as the root mounts it (no sign-in handler), for a signed-out session. */
async function signedOutDashboard(table: Table = {}) {
  let user: SiteUser | null = null;
  const fake = hostServices({
    site_session: () => ({ signedIn: user !== null, user }),
    site_me: () => ({ user }),
    site_login: () => {
      user = ada;
      return { user: ada };
    },
    site_shelf: () => [],
    site_my_topics: () => [],
    site_my_comments: () => [],
    site_my_products: () => ({ submissions: [], products: [], productsNeedVerification: false }),
    site_badges: () => [],
    get_item: () => null,
    ...table,
  });
  const root = { overview: overviewFixture(), navigate: vi.fn(), openTool: vi.fn(), toggleFavorite: vi.fn() } as unknown as RootOps;
  render(
    <ServicesProvider services={fake.services}>
      <RootContext.Provider value={root}>
        <AccountDashboard localAccount={{ name: "Ada", email: "ada@example.com" }} />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  await act(async () => {
    await fake.services.session!.refresh();
  });
  const form = () => screen.getByRole("heading", { name: "Sign in to quvskills.com" }).closest("section")!;
  const signInButton = () => within(form()).getByRole("button", { name: "Sign in" });
  return { ...fake, form, signInButton, becomeSignedIn: () => (user = ada) };
}

describe("the dashboard's own sign-in form", () => {
  test("signs in with the prefilled e-mail, then the account shows in place of the form", async () => {
    const { invoke, form, signInButton } = await signedOutDashboard();
    const email = within(form()).getByLabelText("E-mail");
    expect(email).toHaveValue("ada@example.com");
    expect(signInButton()).toBeDisabled();
    fireEvent.change(email, { target: { value: "  ada@example.com " } });
    fireEvent.change(within(form()).getByLabelText("Password"), { target: { value: "violet tractor mango" } });
    expect(signInButton()).toBeEnabled();
    fireEvent.click(signInButton());
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Sign in to quvskills.com" })).toBeNull());
    expect(invoke).toHaveBeenCalledWith("site_login", { email: "ada@example.com", password: "violet tractor mango", locale: "en" });
    expect(await screen.findByText("Email verified")).toBeInTheDocument();
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_my_topics", {}));
  });

  test.each([
    ["wrong credentials: under the password", { kind: "wrongCredentials" }, "Password", "Email or password is wrong."],
    ["a refused address: under the e-mail", { kind: "validation", field: "email", code: "email" }, "E-mail", "Enter an email like name@example.com."],
    ["a rate limit: above the buttons", { kind: "rateLimited", retryAfter: 90 }, null, "Too many attempts. Try again in 2 min."],
    ["no connection: above the buttons", { kind: "offline" }, null, "No connection to quvskills.com."],
    ["a field the form does not have: above the buttons", { kind: "validation", field: "locale", code: "required" }, null, "This field is required."],
  ])("a refused sign-in, %s; what was typed stays", async (_name, failure, field, text) => {
    const { form, signInButton } = await signedOutDashboard({
      site_login: () => {
        throw failure;
      },
    });
    const password = within(form()).getByLabelText("Password");
    fireEvent.change(password, { target: { value: "not this one" } });
    fireEvent.click(signInButton());
    const message = await within(form()).findByText(text);
    if (field) expect(within(form()).getByLabelText(field)).toHaveAccessibleDescription(text);
    else expect(message.closest('[role="alert"]')).toBeInTheDocument();
    expect(within(form()).getByLabelText("E-mail")).toHaveValue("ada@example.com");
    expect(password).toHaveValue("not this one");
    if (field === "Password") {
      fireEvent.change(password, { target: { value: "another one" } });
      expect(within(form()).queryByText(text)).toBeNull();
    }
  });

  test("the signed-out placeholder's Sign in moves focus to the form's e-mail", async () => {
    const { form } = await signedOutDashboard();
    fireEvent.click(screen.getByRole("tab", { name: /Topics I opened/ }));
    const placeholder = screen.getByText("Your topics live on quvskills.com").parentElement!;
    fireEvent.click(within(placeholder).getByRole("button", { name: "Sign in" }));
    expect(within(form()).getByLabelText("E-mail")).toHaveFocus();
  });

  test("Continue with GitHub opens the GitHub window; a completed flow signs in", async () => {
    const { invoke, emit, becomeSignedIn } = await signedOutDashboard({ site_flow_open: () => "flow-7" });
    fireEvent.click(screen.getByRole("button", { name: "Continue with GitHub" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_flow_open", { request: { kind: "signIn", provider: "github" } }));
    becomeSignedIn();
    act(() => emit("site-flow", { id: "flow-7", flow: "signIn", status: "completed" }));
    expect(await screen.findByText("Email verified")).toBeInTheDocument();
  });

  test("a GitHub window that fails is ignored and the form stays usable", async () => {
    const { form } = await signedOutDashboard({
      site_flow_open: () => {
        throw { kind: "offline" };
      },
    });
    const github = within(form()).getByRole("button", { name: "Continue with GitHub" });
    fireEvent.click(github);
    await waitFor(() => expect(github).toBeEnabled());
    expect(within(form()).queryByRole("alert")).toBeNull();
  });

  test("in Turkish the form speaks Turkish and signs in with the Turkish locale", async () => {
    LanguageStore.setLanguage("tr");
    const { invoke } = await signedOutDashboard();
    const form = screen.getByRole("heading", { name: "quvskills.com’a giriş yap" }).closest("section")!;
    expect(within(form).getByText("Konuların, yorumların ve paylaştığın skill’ler burada görünür; favoriler rafınla eşitlenir.")).toBeInTheDocument();
    expect(within(form).getByRole("button", { name: "GitHub ile devam et" })).toBeInTheDocument();
    expect(within(form).getByLabelText("E-posta")).toHaveValue("ada@example.com");
    fireEvent.change(within(form).getByLabelText("Şifre"), { target: { value: "gizli" } });
    fireEvent.click(within(form).getByRole("button", { name: "Giriş yap" }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("site_login", { email: "ada@example.com", password: "gizli", locale: "tr" }));
    expect(await screen.findByText("E-posta doğrulandı")).toBeInTheDocument();
  });
});
