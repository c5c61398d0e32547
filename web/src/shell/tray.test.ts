import { expect, test } from "vitest";
import { fitTray, traySpace } from "./tray";
import { resolveAlias, displayMode } from "../navigation/views";

test.each([
  [[100, 100, 100], 400, { shown: 3, more: false }],
  [[100, 120, 110, 90, 80, 100], 400, { shown: 2, more: true }],
  [[500, 100], 300, { shown: 1, more: true }],
])("tray of %o in %d", (widths, space, fit) => {
  expect(fitTray(widths, space)).toEqual(fit);
});

test("tray space", () => {
  expect(traySpace(200, false)).toBe(240);
  expect(traySpace(880, false)).toBe(832);
  expect(traySpace(300, true)).toBe(672);
});

test.each([
  ["agents", { view: "settings", settingsFocus: "agents" }],
  ["privacy", { view: "settings", settingsFocus: "privacy" }],
  ["destination", { view: "settings", settingsFocus: "destination" }],
  ["skills", { view: "library", kind: "skill" }],
  ["mcp", { view: "library", kind: "mcp" }],
  ["people", { view: "community", communityTab: "people" }],
  ["developer", { view: "developer", settingsFocus: null }],
  ["toString", { view: "library" }],
])("alias %s", (asked, expected) => {
  expect(resolveAlias(asked)).toMatchObject(expected);
});

test("display mode", () => {
  expect(displayMode("support", false)).toEqual({ mode: "area", area: "support" });
  expect(displayMode("weird", false)).toEqual({ mode: "tabs", tab: "library" });
  expect(displayMode("library", true)).toEqual({ mode: "deep" });
});
