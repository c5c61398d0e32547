import { afterEach, describe, expect, test, vi } from "vitest";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ServicesProvider } from "../services";
import { LanguageStore } from "../i18n/language";
import { ada, hostServices } from "../test/fakeServices";
import type { SiteUser } from "../site/models";
import { AccessGate, gateState } from "./AccessGate";
import { AccountMenu, accountInitial } from "./AccountMenu";

describe("gate state", () => {
  test.each([
    [{ status: "signing-in", user: null }, "checking"],
    [{ status: "signed-out", user: null }, "signin"],
    [{ status: "error", user: ada }, "signin"],
    [{ status: "signed-in", user: { ...ada, emailVerified: false } }, "verify"],
    [{ status: "signed-in", user: ada }, "none"],
  ] as const)("%o → %s", (session, state) => {
    expect(gateState(session as { status: "signed-in"; user: SiteUser | null })).toBe(state);
  });
});

describe("AccessGate", () => {
  const purpose = { en: "unlock bundles", tr: "Paket açmak" };

  test("the sign-in prompt uses the root's handler when given", async () => {
    const user = userEvent.setup();
    const { services } = hostServices({ site_session: () => ({ signedIn: false, user: null }) });
    const onSignIn = vi.fn();
    render(
      <ServicesProvider services={services}>
        <AccessGate purpose={purpose} onSignIn={onSignIn} />
      </ServicesProvider>,
    );
    expect(await screen.findByText("Sign in to unlock bundles. Your QUV skills account works here and on quvskills.com.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Sign in" }));
    expect(onSignIn).toHaveBeenCalled();
  });

  describe("the purpose begins the Turkish prompt, upper-cased by Turkish rules, and ends the English one", () => {
    const unverified = { ...ada, emailVerified: false };
    afterEach(() => LanguageStore.setLanguage("en"));

    test.each([
      ["tr", "signin", { en: "post a topic", tr: "konu açmak" }, "Konu açmak için giriş yap. QUV skills hesabın burada ve quvskills.com’da aynı."],
      ["tr", "verify", { en: "vote", tr: "oy vermek" }, "Oy vermek için e-postanı doğrula. Gelen kutundaki tek bir bağlantı yeter."],
      ["tr", "verify", { en: "see who is here", tr: "içeridekileri görmek" }, "İçeridekileri görmek için e-postanı doğrula. Gelen kutundaki tek bir bağlantı yeter."],
      ["tr", "signin", { en: "see the members", tr: "üyeleri görmek" }, "Üyeleri görmek için giriş yap. QUV skills hesabın burada ve quvskills.com’da aynı."],
      ["tr", "verify", { en: "unlock bundles", tr: "Paket açmak" }, "Paket açmak için e-postanı doğrula. Gelen kutundaki tek bir bağlantı yeter."],
      ["en", "verify", { en: "vote", tr: "oy vermek" }, "Verify your email to vote. It takes one link from your inbox."],
      ["en", "signin", { en: "post a topic", tr: "konu açmak" }, "Sign in to post a topic. Your QUV skills account works here and on quvskills.com."],
    ] as const)("%s, %s: %o", async (language, state, purpose, text) => {
      LanguageStore.setLanguage(language);
      const user = state === "verify" ? unverified : null;
      const { services } = hostServices({ site_session: () => ({ signedIn: user !== null, user }), site_me: () => ({ user }) });
      const { container } = render(
        <ServicesProvider services={services}>
          <AccessGate purpose={purpose} />
        </ServicesProvider>,
      );
      // The prompt's button shows once the session is read.
      await screen.findByRole("button", { name: { signin: { en: "Sign in", tr: "Giriş yap" }, verify: { en: "Verify email", tr: "E-postayı doğrula" } }[state][language] });
      expect(container.querySelector(".access-gate > p")?.textContent).toBe(text);
    });
  });

  test("a verified user sees no gate", async () => {
    const { services } = hostServices({ site_session: () => ({ signedIn: true, user: ada }), site_me: () => ({ user: ada }) });
    const { container } = render(
      <ServicesProvider services={services}>
        <AccessGate purpose={purpose} />
      </ServicesProvider>,
    );
    await waitFor(() => expect(container).toBeEmptyDOMElement());
  });

  test("the verification dialog: empty link, a link that did not verify, then one without a user closes", async () => {
    const user = userEvent.setup();
    const unverified = { ...ada, emailVerified: false };
    let answer: unknown = { user: unverified };
    const { services } = hostServices({
      site_session: () => ({ signedIn: true, user: unverified }),
      site_me: () => ({ user: unverified }),
      site_verify_email: () => answer,
    });
    render(
      <ServicesProvider services={services}>
        <AccessGate purpose={purpose} />
      </ServicesProvider>,
    );
    await user.click(await screen.findByRole("button", { name: "Verify email" }));
    const dialog = screen.getByRole("dialog", { name: "Verify your email" });
    await user.click(within(dialog).getByRole("button", { name: "Verify" }));
    expect(within(dialog).getByText("Paste the link from the email.")).toBeInTheDocument();
    await user.type(within(dialog).getByLabelText("Link from the email"), "https://quvskills.com/hesap#token=x");
    await user.click(within(dialog).getByRole("button", { name: "Verify" }));
    expect(await within(dialog).findByText("That link did not verify this account.")).toBeInTheDocument();
    answer = { user: null };
    await user.click(within(dialog).getByRole("button", { name: "Verify" }));
    await waitFor(() => expect(dialog).not.toHaveAttribute("open"));
  });
});

describe("AccountMenu", () => {
  test.each([
    [{ name: " zeynep ", email: "z@x.co" }, "Z"],
    [{ name: "", email: "ada@x.co" }, "A"],
    [{ name: " ", email: "" }, "?"],
  ])("initial of %o is %s", (account, initial) => {
    expect(accountInitial(account)).toBe(initial);
  });

  test("an unverified offline account announces both and offers verification; items follow the handlers", async () => {
    const user = userEvent.setup();
    const handlers = { onSettings: vi.fn(), onSignOut: vi.fn(), onVerify: vi.fn(), onDashboard: vi.fn() };
    render(<AccountMenu account={{ name: "Ada", email: "ada@x.co", verified: false, offline: true, credits: 1 }} {...handlers} />);
    const trigger = screen.getByRole("button", { name: "Account menu, Ada, email not verified, offline" });
    await user.click(trigger);
    const menu = screen.getByRole("menu");
    expect(within(menu).getByText("Offline: showing your saved account")).toBeInTheDocument();
    expect(within(menu).getByText("1 credit")).toBeInTheDocument();
    expect(within(menu).getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Verify email", "Dashboard", "Settings", "Sign out"]);
    await user.click(within(menu).getByRole("menuitem", { name: "Verify email" }));
    expect(handlers.onVerify).toHaveBeenCalled();
  });
});
