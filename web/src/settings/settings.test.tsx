import { afterEach, describe, expect, test } from "vitest";
import { act, screen, waitFor, within } from "@testing-library/react";
import { openSettings } from "../test/openSettings";
import { LanguageStore } from "../i18n/language";
import type { Agent } from "../bridge/types";
import * as secondNames from "../test/host-answers/secondNames";

afterEach(() => localStorage.clear());

export function agent(id: string, name: string, detected = true): Agent {
  return { id, name, detected, evidence: `${name} found`, skillCount: 1, root: `/home/${id}`, skills: `/home/${id}/skills`, config: `/home/${id}/mcp.json`, binary: null, command: id };
}


function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe("general rows", () => {
  test("while one row saves the other rows are disabled; a failure keeps the old value and says so", async () => {
    const save = deferred<never>();
    const { user, invoke } = await openSettings({}, { save_preferences: () => save.promise });
    const theme = screen.getByRole("group", { name: "Theme" });
    await user.click(within(theme).getByRole("button", { name: "Dark" }));
    expect(await screen.findByText("Saving…")).toBeInTheDocument();
    const layout = screen.getByRole("group", { name: "Catalog layout" });
    expect(within(layout).getByRole("button", { name: "List" })).toBeDisabled();
    expect(within(theme).getByRole("button", { name: "Light" })).toBeDisabled();
    await act(async () => save.reject("disk full"));
    expect(await screen.findByText("Could not save. Your previous setting was kept.")).toBeInTheDocument();
    expect(within(theme).getByRole("button", { name: "System" })).toHaveAttribute("aria-pressed", "true");
    expect(within(layout).getByRole("button", { name: "List" })).toBeEnabled();
    expect(invoke.mock.calls.filter(([name]) => name === "save_preferences")).toHaveLength(1);
  });

  test("a saved destination whose agent is no longer detected shows the placeholder", async () => {
    await openSettings({ agents: [agent("claude", "Claude Code"), agent("codex", "Codex", false)], preferences: { theme: "system", layout: "grid", target: "codex" } });
    const select = screen.getByRole("combobox", { name: "Default install destination" });
    expect(select).toHaveValue("");
    expect(within(select).getByRole("option", { name: "Ask every time" })).toBeInTheDocument();
  });

  test.each([
    [0, "QUV backs up agent files before it changes them.", true],
    [1, "1 backup of agent files QUV changed.", false],
    [3, "3 backups of agent files QUV changed.", false],
  ])("%i backups", async (backups, text, disabled) => {
    await openSettings({ backups });
    expect(screen.getByText((content) => content.startsWith(text))).toBeInTheDocument();
    const button = screen.getByRole("button", { name: "Open backups" });
    if (disabled) expect(button).toBeDisabled();
    else expect(button).toBeEnabled();
  });

  test("the motion choice is written to the experience record and the document", async () => {
    const { user } = await openSettings();
    await user.click(within(screen.getByRole("group", { name: "Motion" })).getByRole("button", { name: "Reduced" }));
    await screen.findByText("Saved");
    expect(JSON.parse(localStorage.getItem("quv-experience-v1")!).motion).toBe("reduced");
    expect(document.documentElement.dataset.motion).toBe("reduced");
  });

  test("a failed folder opening shows its own text in the row", async () => {
    const { user } = await openSettings({}, { open_folder: () => Promise.reject("No such folder") });
    await user.click(screen.getByRole("button", { name: "Open folder" }));
    expect(await screen.findByText("No such folder")).toBeInTheDocument();
  });
});

describe("back-end texts in the agents section", () => {
  test("an agent's evidence and a folder failure read in English", async () => {
    const claude = { ...agent("claude", "Claude Code"), evidence: "Yapılandırma bulundu" };
    const { user } = await openSettings({ agents: [claude] }, { open_folder: () => Promise.reject("Klasör henüz oluşturulmamış.") });
    expect(screen.getByText("Configuration found")).toBeInTheDocument();
    expect(screen.queryByText("Yapılandırma bulundu")).not.toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Open folder" }));
    expect(await screen.findByText("The folder has not been created yet.")).toBeInTheDocument();
  });
});

describe("installed tools", () => {
  const installed = [
    { id: "r1", itemId: "lint", agentId: "claude", name: "Lint kit", type: "skill" as const, path: "/home/claude/skills/lint", at: "2026-03-01T10:00:00Z" },
    { id: "r2", itemId: "db", agentId: "codex", name: "Database", type: "mcp" as const, path: "/home/codex/mcp.json", at: "2026-03-02T10:00:00Z", disabled: true },
  ];

  test("removing asks first, then removes only that record and says so", async () => {
    const { user, invoke } = await openSettings({ installed }, { remove_item: () => null });
    await user.click(screen.getByRole("button", { name: "Remove Lint kit from Claude Code" }));
    const dialog = await screen.findByRole("dialog", { name: "Remove Lint kit?" });
    // The removal takes out only what the install put there; it promises no restore of the agent's files.
    expect(dialog).toHaveTextContent("Other agents keep their copy, and the rest of the agent’s files, with any change made since, stays as it is.");
    expect(dialog).not.toHaveTextContent(/restored/);
    await user.click(within(dialog).getByRole("button", { name: "Remove" }));
    expect(await screen.findByText("Lint kit was removed from Claude Code.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("remove_item", { id: "r1" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a failed removal closes the dialog and shows the error box with the text", async () => {
    const { user } = await openSettings({ installed }, { remove_item: () => Promise.reject("[no-recipe] gone") });
    await user.click(screen.getByRole("button", { name: "Remove Lint kit from Claude Code" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Remove" }));
    expect(await screen.findByText("The operation could not complete.")).toBeInTheDocument();
    expect(screen.getByText(/gives no install command the app can run/)).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a removal refused because the skill's files changed says why and what to do, in place of the line of the action before", async () => {
    const { user } = await openSettings(
      { installed },
      {
        set_install_enabled: (args) => ({ ...installed[1], disabled: !args.enabled }),
        remove_item: () => Promise.reject("Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu."),
      },
    );
    await user.click(screen.getByRole("button", { name: "Turn Database on in Codex" }));
    expect(await screen.findByText("Database is on again in Codex.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Remove Lint kit from Claude Code" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Remove" }));

    const box = await within(document.getElementById("settings-installed")!).findByRole("alert");
    expect(box).toHaveTextContent("The operation could not complete.");
    expect(within(box).getByText("The skill files have changed. Removal was stopped to keep your files.")).toBeVisible();
    expect(box).toHaveTextContent(
      "To remove it, undo your change to its files and try again, or delete the folder /home/claude/skills/lint yourself and select Remove once more to take it off this list.",
    );
    expect(screen.queryByText("Database is on again in Codex.")).toBeNull();

    act(() => LanguageStore.setLanguage("tr"));
    expect(within(box).getByText("Skill dosyaları değişmiş. Dosyalarını korumak için kaldırma durduruldu.")).toBeVisible();
    expect(box).toHaveTextContent("/home/claude/skills/lint klasörünü kendin silip listeden çıkarmak için yeniden Kaldır’ı seç.");
  });

  test("a removal that left a second name of the agent's file names it and what to do under the details", async () => {
    const { user } = await openSettings({ installed }, { remove_item: () => Promise.reject(secondNames.removalSecondNameStays) });
    await user.click(screen.getByRole("button", { name: "Remove Lint kit from Claude Code" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Remove" }));

    const box = await within(document.getElementById("settings-installed")!).findByRole("alert");
    expect(box).toHaveTextContent("The operation could not complete.");
    const detail = within(box).getByText(
      "/home/ada/.tmpA1b2C3 stayed behind as a second name of /home/ada/.claude.json, and QUV skills could not remove it. You may remove it yourself; /home/ada/.claude.json stays as it is. Input/output error (os error 5)",
    );
    expect(detail.closest("details")).not.toBeNull();
  });

  test("a removal refused because the MCP entry changed names the entry and the file to clean by hand", async () => {
    const entry = { ...installed[1], key: "quv-0123456789abcdef", disabled: false };
    const { user } = await openSettings(
      { installed: [installed[0], entry] },
      { remove_item: () => Promise.reject("MCP ayarı değiştirilmiş. Otomatik kaldırma durduruldu.") },
    );
    await user.click(screen.getByRole("button", { name: "Remove Database from Codex" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Remove" }));

    const box = await within(document.getElementById("settings-installed")!).findByRole("alert");
    expect(within(box).getByText("The MCP setting was changed. Automatic removal was stopped.")).toBeVisible();
    expect(box).toHaveTextContent(
      "To remove it, undo your change to its entry and try again, or delete the entry “quv-0123456789abcdef” from /home/codex/mcp.json yourself and select Remove once more to take it off this list.",
    );
    act(() => LanguageStore.setLanguage("tr"));
    expect(box).toHaveTextContent("/home/codex/mcp.json dosyasından “quv-0123456789abcdef” kaydını kendin silip listeden çıkarmak için yeniden Kaldır’ı seç.");
  });

  test("any other failure clears the line of the action before and keeps its text under the details", async () => {
    const { user } = await openSettings({ installed }, { set_install_enabled: (args) => ({ ...installed[1], disabled: !args.enabled }), get_item: () => null });
    await user.click(screen.getByRole("button", { name: "Turn Database on in Codex" }));
    expect(await screen.findByText("Database is on again in Codex.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Lint kit" }));
    const box = await within(document.getElementById("settings-installed")!).findByRole("alert");
    expect(within(box).getByText("This tool could not be found.").closest("details")).not.toBeNull();
    expect(screen.queryByText("Database is on again in Codex.")).toBeNull();
  });

  test("toggling asks for the opposite state and reports it", async () => {
    const { user, invoke } = await openSettings({ installed }, { set_install_enabled: (args) => ({ ...installed[1], disabled: !args.enabled }) });
    await user.click(screen.getByRole("button", { name: "Turn Database on in Codex" }));
    expect(await screen.findByText("Database is on again in Codex.")).toBeInTheDocument();
    expect(invoke).toHaveBeenCalledWith("set_install_enabled", { id: "r2", enabled: true });
  });

  test("inspecting a tool the catalog no longer has fails in the error box", async () => {
    const { user } = await openSettings({ installed }, { get_item: () => null });
    await user.click(screen.getByRole("button", { name: "Lint kit" }));
    expect(await screen.findByText("This tool could not be found.")).toBeInTheDocument();
  });

  test("the type filter and the search narrow the table, and clearing brings all back", async () => {
    const { user } = await openSettings({ installed });
    const section = document.getElementById("settings-installed")!;
    await user.click(within(section).getByRole("button", { name: "MCP" }));
    expect(within(section).getByText("1 of 2")).toBeInTheDocument();
    await user.type(within(section).getByRole("searchbox"), "lint");
    expect(within(section).getByText("No matching installs")).toBeInTheDocument();
    await user.click(within(section).getByRole("button", { name: "Clear filters" }));
    await waitFor(() => expect(within(section).getByText("2 of 2")).toBeInTheDocument());
  });
});

test("the page keeps its section ids in order, privacy second", async () => {
  await openSettings();
  const ids = Array.from(document.querySelectorAll(".settings-page > section")).map((section) => section.id);
  expect(ids).toEqual(["settings-appearance", "settings-privacy", "settings-agents", "settings-reports", "settings-installed", "settings-activity"]);
  expect(within(document.getElementById("settings-privacy")!).getByRole("heading", { name: "Privacy and notifications" })).toBeInTheDocument();
});

describe("app updates", () => {
  const info = { supported: true, reason: null, current: "1.0.0", auto: false, lastChecked: null, attempts: [], ready: null, justUpdated: null };

  test("with automatic updates off, the check announces the newer version and Update now downloads then installs", async () => {
    const { user, invoke } = await openSettings({}, {
      app_update_info: () => info,
      app_update_check: () => ({ version: "1.1.0", notes: "", date: "" }),
      app_update_download: () => ({ version: "1.1.0", notes: "", date: "" }),
      app_update_install: () => Promise.reject("An install is running. Update once it finishes."),
    });
    // The first check runs by itself shortly after the start.
    expect(await screen.findByText("Version 1.1.0 is available.")).toBeInTheDocument();
    expect(screen.getByText(/Last checked just now/)).toBeInTheDocument();
    // The dock offers it too, and the utility bar has its button.
    expect(screen.getAllByRole("button", { name: "Update to 1.1.0" })).toHaveLength(2);
    await user.click(screen.getByRole("button", { name: "Update now" }));
    expect(await screen.findByText("Version 1.1.0 could not install. Try again.")).toBeInTheDocument();
    expect(invoke.mock.calls.map(([name]) => name).filter((name) => String(name).startsWith("app_update"))).toEqual(
      expect.arrayContaining(["app_update_download", "app_update_install"]),
    );
    // The refusal shows as the offer's failure line, and the offer is made again.
    expect(screen.getAllByText("An install is running. Update once it finishes.").length).toBeGreaterThan(0);
    expect(screen.getAllByRole("button", { name: "Restart to update to 1.1.0" })).toHaveLength(2);
  });

  test("a copy that cannot update draws the automatic switch off, whatever the stored choice", async () => {
    await openSettings({}, { app_update_info: () => ({ supported: false, reason: "not-installed", current: "0.1.0", auto: true, lastChecked: null, attempts: [], ready: null, justUpdated: null }) });
    expect(await screen.findByText("Off: this copy was not installed with the QUV setup.")).toBeInTheDocument();
    const toggle = screen.getByRole("switch", { name: "Install updates automatically" });
    expect(toggle).toHaveAttribute("aria-checked", "false");
    expect(toggle).toBeDisabled();
    expect(screen.queryByText(/Updates download in the background/)).not.toBeInTheDocument();
  });

  test("a failed switch change keeps the old value", async () => {
    const { user } = await openSettings({}, { app_update_info: () => info, app_update_check: () => null, app_update_set_auto: () => Promise.reject("disk full") });
    const toggle = screen.getByRole("switch", { name: "Install updates automatically" });
    expect(toggle).toHaveAttribute("aria-checked", "false");
    await user.click(toggle);
    await waitFor(() => expect(toggle).not.toHaveAttribute("aria-busy"));
    expect(toggle).toHaveAttribute("aria-checked", "false");
  });
});
