import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test } from "vitest";
import { App } from "../App";
import type { Installed } from "../bridge/types";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import { resolvedItem as skill } from "../test/host-answers/catalog";
import { agentHealth, agents, server, unreadableInstall } from "../test/host-answers/install";
import { ada, hostServices, overviewFixture } from "../test/fakeServices";

afterEach(() => {
  localStorage.clear();
  LanguageStore.setLanguage("en");
});

// Cursor's settings file holds a comment, which the strict JSON it reads does not allow; Claude Code's
// reads well. Both are as the host finds and reports them.
const reason = "JSON: comments are not allowed at line 2 column 3";

function workspace(target: string) {
  const installed: Installed[] = [];
  const fake = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => ({ user: ada }),
    overview: () => overviewFixture({ agents, installed, preferences: { theme: "system", layout: "grid", target } }),
    agent_health: () => agentHealth,
    query_catalog: () => ({ items: [server, skill], total: 2, page: 0, pageSize: 40, origin: "local" }),
    save_preferences: (args) => args.preferences,
    install_item: (args) => {
      if (args.agentId === "cursor") throw unreadableInstall;
      const record = { id: `r-${String(args.id)}`, itemId: String(args.id), agentId: String(args.agentId), verified: true };
      installed.push(record);
      return record;
    },
  });
  render(
    <ServicesProvider services={fake.services}>
      <App />
    </ServicesProvider>,
  );
  return fake;
}

const card = async (name: string) => (await screen.findByRole("article", { name })) as HTMLElement;

describe("an agent whose settings file cannot be read", () => {
  test("is not ready for a server in the install panel, with the reason, in both languages", async () => {
    const user = userEvent.setup();
    const fake = workspace("cursor");
    await user.click(within(await card(server.name)).getByRole("button", { name: server.name }));
    const sheet = await screen.findByRole("dialog", { name: server.name });
    const cursor = within(sheet).getByRole("checkbox", { name: /Cursor/ });
    await waitFor(() => expect(cursor).toBeDisabled());
    expect(fake.invoke).toHaveBeenCalledWith("agent_health", {});
    const row = cursor.closest("label")!;
    expect(row).toHaveAttribute("data-state", "unreadable");
    expect(row).toHaveTextContent("/home/ada/.cursor/mcp.json");
    expect(row).toHaveTextContent(`Config unreadable: ${reason}`);
    expect(within(sheet).getByRole("checkbox", { name: /Claude Code/ })).toBeEnabled();
    // The saved destination is Cursor: nothing installs until another agent is chosen.
    expect(within(sheet).getByRole("status")).toHaveTextContent("A selected agent’s settings file cannot be read. Fix the file or choose another agent.");
    expect(within(sheet).getByRole("button", { name: "Install now" })).toBeDisabled();

    act(() => LanguageStore.setLanguage("tr"));
    expect(row).toHaveTextContent(`Ayar okunamıyor: ${reason}`);
    expect(row).toHaveTextContent("Hazır değil");
    expect(within(sheet).getByRole("status")).toHaveTextContent("Seçili ajanın ayar dosyası okunamıyor. Dosyayı düzelt ya da başka bir ajan seç.");
  });

  test("stays ready for a skill, which does not touch the settings file", async () => {
    const user = userEvent.setup();
    workspace("cursor");
    // The server's sheet first, so that the agents' health is known.
    await user.click(within(await card(server.name)).getByRole("button", { name: server.name }));
    const serverSheet = await screen.findByRole("dialog", { name: server.name });
    await waitFor(() => expect(within(serverSheet).getByRole("checkbox", { name: /Cursor/ })).toBeDisabled());
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: server.name })).toBeNull());
    await user.click(within(await card(skill.name)).getByRole("button", { name: skill.name }));
    const sheet = await screen.findByRole("dialog", { name: skill.name });
    expect(within(sheet).getByRole("checkbox", { name: /Cursor/ })).toBeEnabled();
    expect(within(sheet).getByRole("button", { name: "Install now" })).toBeEnabled();
    expect(within(sheet).queryByText(/Config unreadable/)).toBeNull();
  });

  test("cannot be picked in the destination dialog for a server; the choice falls on a ready agent", async () => {
    const user = userEvent.setup();
    const fake = workspace("");
    await user.click(within(await card(server.name)).getByRole("button", { name: `Install ${server.name}` }));
    const dialog = await screen.findByRole("dialog", { name: `Install ${server.name} to…` });
    const cursor = within(dialog).getByRole("radio", { name: /Cursor/ });
    await waitFor(() => expect(cursor).toBeDisabled());
    expect(cursor.closest("label")).toHaveTextContent(`Config unreadable: ${reason}`);
    expect(within(dialog).getByRole("radio", { name: /Claude Code/ })).toBeChecked();
    act(() => LanguageStore.setLanguage("tr"));
    expect(cursor.closest("label")).toHaveTextContent(`Ayar okunamıyor: ${reason}`);
    await user.click(within(dialog).getByRole("button", { name: "Claude Code ajanına kur" }));
    await waitFor(() => expect(fake.invoke).toHaveBeenCalledWith("install_item", { id: server.id, agentId: "claude" }, expect.any(String)));
  });

  test("a failed install names the file and what is wrong in it, and follows a change of language", async () => {
    const user = userEvent.setup();
    workspace("cursor");
    await user.click(within(await card(server.name)).getByRole("button", { name: `Install ${server.name}` }));
    await user.click(await screen.findByRole("button", { name: "Details" }));
    const queue = await screen.findByRole("dialog", { name: "Install queue" });
    const english = `The settings file /home/ada/.cursor/mcp.json cannot be read (${reason}). Fix the file, then try again.`;
    expect(await within(queue).findByText(english)).toBeInTheDocument();
    act(() => LanguageStore.setLanguage("tr"));
    expect(within(queue).getByText(unreadableInstall)).toBeInTheDocument();
  });
});
