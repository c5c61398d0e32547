import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { installStubCanvas } from "../test/stubCanvas";
import { Landing } from "./Landing";

beforeEach(() => {
  installStubCanvas();
});

afterEach(() => {
  vi.restoreAllMocks();
  delete document.documentElement.dataset.motion;
});

function renderLanding(table: Parameters<typeof hostServices>[0] = {}) {
  const fake = hostServices({ site_session: () => ({ signedIn: false, user: null }), ...table });
  const onAccount = vi.fn();
  const view = render(
    <ServicesProvider services={fake.services}>
      <Landing desktop={fake.services.desktop!} onAccount={onAccount} theme="light" onToggleTheme={() => {}} />
    </ServicesProvider>,
  );
  return { ...fake, onAccount, container: view.container };
}

describe("landing", () => {
  test("says what the application does, in both languages", () => {
    renderLanding();
    expect(screen.getByText("The skill store for AI agents")).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 2 })).toHaveTextContent("Give your agents a new skill.");
    expect(screen.getByText("2.3 million")).toBeInTheDocument();
    expect(screen.getByText("See the exact source before you install")).toBeInTheDocument();
    LanguageStore.setLanguage("tr");
    return waitFor(() => expect(screen.getByRole("heading", { level: 2 })).toHaveTextContent("Ajanların için yeni bir yetenek."));
  });

  test("the scene and the dots are hidden from assistive technology", () => {
    const { container } = renderLanding();
    for (const canvas of container.querySelectorAll("canvas")) expect(canvas).toHaveAttribute("aria-hidden", "true");
  });

  test("under reduced motion a sign-in enters without waiting for a celebration", async () => {
    document.documentElement.dataset.motion = "reduced";
    const user = userEvent.setup();
    const { onAccount } = renderLanding({ site_login: () => ({ user: ada }) });
    await user.type(screen.getByLabelText("Email"), "ada@example.com");
    await user.type(screen.getByLabelText("Password"), "x");
    await user.click(screen.getAllByRole("button").find((b) => b.getAttribute("type") === "submit")!);
    await waitFor(() => expect(onAccount).toHaveBeenCalled());
  });
});
