import { describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { fakeHost } from "../test/fakeServices";
import { desktopCommands, EMPTY_REPORT_SETUP, EMPTY_REPORT_SUMMARY } from "./commands";

const preview = desktopCommands(null);
type Call = (api: ReturnType<typeof desktopCommands>) => Promise<unknown>;

describe("desktop wrappers in the browser preview", () => {
  it.each([
    ["agent_health", (api) => api.agentHealth(), []],
    ["report_setup", (api) => api.reportSetup(), EMPTY_REPORT_SETUP],
    ["reports_summary", (api) => api.reportsSummary(), EMPTY_REPORT_SUMMARY],
    ["reports_list", (api) => api.reportsList(20), []],
    ["set_report_upload", (api) => api.setReportUpload(true), false],
    ["benchmark_market", (api) => api.benchmarkMarket(), null],
  ] as [string, Call, unknown][])("%s answers its empty value", async (_name, call, value) => {
    await expect(call(preview)).resolves.toEqual(value);
  });

  it.each([
    ["repair_install", (api) => api.repairInstall("r1")],
    ["set_report_collect", (api) => api.setReportCollect(true)],
    ["set_report_agent", (api) => api.setReportAgent("claude", false)],
    ["reports_sync", (api) => api.reportsSync()],
  ] as [string, Call][])("%s fails with the desktop-only text in both languages", async (_name, call) => {
    await expect(call(preview)).rejects.toBe("Available in the desktop app.");
    LanguageStore.setLanguage("tr");
    await expect(call(preview)).rejects.toBe("Masaüstü uygulamasında kullanılabilir.");
  });

  it("gives every caller its own empty summary", async () => {
    const first = await preview.reportsSummary();
    first.agents.push("changed");
    expect((await preview.reportsSummary()).agents).toEqual([]);
  });
});

describe("desktop wrappers in the host", () => {
  it.each([
    ["agent_health", (api) => api.agentHealth(), {}],
    ["repair_install", (api) => api.repairInstall("r1"), { recordId: "r1" }],
    ["report_setup", (api) => api.reportSetup(), {}],
    ["set_report_collect", (api) => api.setReportCollect(false), { enabled: false }],
    ["set_report_agent", (api) => api.setReportAgent("codex", true), { agentId: "codex", enabled: true }],
    ["reports_summary", (api) => api.reportsSummary(), {}],
    ["reports_list", (api) => api.reportsList(50), { limit: 50 }],
    ["reports_sync", (api) => api.reportsSync(), {}],
    ["set_report_upload", (api) => api.setReportUpload(true), { enabled: true }],
    ["benchmark_market", (api) => api.benchmarkMarket(), {}],
  ] as [string, Call, Record<string, unknown>][])("%s sends its payload", async (name, call, payload) => {
    const host = fakeHost({ [name]: () => "answer" });
    await expect(call(desktopCommands(host.bridge))).resolves.toBe("answer");
    expect(host.invoke).toHaveBeenCalledWith(name, payload);
  });

  it("fails with the command's own text, except the market benchmark, which answers nothing", async () => {
    const host = fakeHost({
      reports_sync: () => {
        throw "Reports could not be sent.";
      },
      benchmark_market: () => {
        throw "offline";
      },
    });
    const api = desktopCommands(host.bridge);
    await expect(api.reportsSync()).rejects.toBe("Reports could not be sent.");
    await expect(api.benchmarkMarket()).resolves.toBeNull();
  });
});
