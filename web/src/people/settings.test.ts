import { describe, expect, it } from "vitest";
import { mailAvailable, settingsPatch, type PeopleSettings } from "./settings";

const base: PeopleSettings = { notify_app: 7, notify_mail: 5, show_activity: 15 };

describe("settings changes", () => {
  it.each<[string, unknown, Partial<PeopleSettings>, Record<string, unknown>]>([
    ["notify_app", 3, { notify_app: 3, notify_mail: 1 }, { notify_app: 3, notify_mail: 1 }],
    ["notify_app", 15, { notify_app: 15 }, { notify_app: 15 }],
    ["notify_app", 5, { notify_app: 5 }, { notify_app: 5 }],
    ["notify_mail", 12, { notify_mail: 4 }, { notify_mail: 12 }],
    ["show_activity", 0, { show_activity: 0 }, { show_activity: 0 }],
  ])("setting %s to %j", (key, value, changed, sent) => {
    const { next, patch } = settingsPatch(base, key, value);
    expect(next).toEqual({ ...base, ...changed });
    expect(patch).toEqual(sent);
  });

  it("offers mail only while the app bit is on", () => {
    expect(mailAvailable(base, 4)).toBe(true);
    expect(mailAvailable(base, 8)).toBe(false);
  });
});
