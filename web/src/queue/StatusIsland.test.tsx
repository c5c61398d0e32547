import { afterEach, expect, test } from "vitest";
import { render } from "@testing-library/react";
import { LanguageStore } from "../i18n/language";
import { makeItem } from "../test/fixtures";
import { StatusIsland } from "./StatusIsland";
import type { InstallJob } from "./model";
import type { InstallStatus } from "./status";

afterEach(() => LanguageStore.setLanguage("en"));

const job: InstallJob = {
  id: "j1",
  item: makeItem({ id: "mcp:tide", name: "tide_gauge_readings_server" }),
  agentId: "claude",
  status: "error",
  stage: "prepare",
  message: "Busy.",
  bytes: 0,
  total: null,
};

// On a narrow window the island gives way to the dock and cuts its title short: the whole title stays on its tooltip.
test.each([
  ["en", { kind: "error", job, more: 0, failed: 1 }, "Couldn’t install tide_gauge_readings_server"],
  ["tr", { kind: "error", job, more: 0, failed: 1 }, "tide_gauge_readings_server kurulamadı"],
  ["en", { kind: "installing", job: { ...job, status: "running" }, queued: 0 }, "Installing tide_gauge_readings_server"],
  ["tr", { kind: "success", job: { ...job, status: "done" }, more: 0 }, "Claude Code ajanına kuruldu"],
] as [string, InstallStatus, string][])("in %s the island's title reads whole on its tooltip: %#", (language, status, title) => {
  LanguageStore.setLanguage(language as "en" | "tr");
  const { container } = render(<StatusIsland status={status} onOpenQueue={() => undefined} onOpenItem={() => undefined} onSeen={() => undefined} />);
  const shown = container.querySelector(".island-title")!;
  expect(shown.textContent).toBe(title);
  expect(shown).toHaveAttribute("title", title);
});
