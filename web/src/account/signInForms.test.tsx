import { expect, test } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { ServicesProvider } from "../services";
import { hostServices } from "../test/fakeServices";
import { AccessGate } from "./AccessGate";
import { InlineSignInForm, useInlineSignIn } from "./InlineSignIn";
import { SignInCard } from "./SignInCard";

function Inline() {
  const form = useInlineSignIn();
  return <InlineSignInForm form={form} />;
}

const stamped = <T extends Event>(event: T, time: number): T => Object.defineProperty(event, "timeStamp", { value: time });

// Every form that asks for an e-mail and then a password: the sign-in card, the gate's dialog, the inline form.
test.each<[string, ReactNode, string, (user: ReturnType<typeof userEvent.setup>) => Promise<HTMLElement>]>([
  ["the sign-in card", <SignInCard onAccount={() => {}} />, "Email", async () => document.body],
  [
    "the gate's sign-in dialog",
    <AccessGate purpose={{ en: "unlock bundles", tr: "Paket açmak" }} />,
    "Email",
    async (user) => {
      await user.click(await screen.findByRole("button", { name: "Sign in" }));
      return screen.getByRole("dialog");
    },
  ],
  ["the inline sign-in", <Inline />, "E-mail", async () => document.body],
])("in %s, a key typed before the click on Password stays in the e-mail", async (_, form, emailLabel, open) => {
  const user = userEvent.setup();
  const { services } = hostServices({ site_session: () => ({ signedIn: false, user: null }) });
  render(<ServicesProvider services={services}>{form}</ServicesProvider>);
  const scope = within(await open(user));
  const email = scope.getByLabelText(emailLabel);
  const password = scope.getByLabelText("Password");
  await user.type(email, "ada@example.co");
  fireEvent(password, stamped(new MouseEvent("pointerdown", { bubbles: true }), 200));
  password.focus();
  fireEvent(password, stamped(new KeyboardEvent("keydown", { key: "m", bubbles: true, cancelable: true }), 199));
  expect(email).toHaveValue("ada@example.com");
  expect(password).toHaveValue("");
});
