import { describe, expect, it } from "vitest";
import type { GateState } from "../account/AccessGate";
import type { Community } from "../site/communityModels";
import { actionsFor, membershipDoneText, membershipPayload, standingOf, type MembershipAction, type Standing } from "./standing";
import { firstTab, pageTabs } from "./tabs";

describe("standingOf", () => {
  it.each<[string, Pick<Community, "me" | "can">, GateState, Standing]>([
    ["signed out beats membership", { me: { state: "uye", role: "sahip" } }, "signin", "signed-out"],
    ["checking counts as signed out", { can: { join: true } }, "checking", "signed-out"],
    ["founder", { me: { state: "uye", role: "sahip" } }, "none", "owner"],
    ["moderator", { me: { state: "uye", role: "yonetici" } }, "verify", "moderator"],
    ["member", { me: { state: "uye", role: null } }, "none", "member"],
    ["invited", { me: { state: "davet" }, can: { join: true } }, "none", "invited"],
    ["requested", { me: { state: "istek" } }, "none", "pending"],
    ["may join", { me: null, can: { join: true, request: true } }, "none", "can-join"],
    ["may ask", { can: { request: true } }, "none", "can-request"],
    ["neither", { can: {} }, "none", "closed"],
  ])("%s", (_, community, gate, standing) => {
    expect(standingOf(community, gate)).toBe(standing);
  });
});

describe("actionsFor", () => {
  it.each<[Standing, boolean, MembershipAction | undefined, MembershipAction[]]>([
    ["signed-out", false, "sign-in", []],
    ["invited", false, "accept", ["decline"]],
    ["pending", false, undefined, ["withdraw"]],
    ["can-join", false, "join", []],
    ["can-request", false, "request", []],
    ["owner", true, undefined, ["unmute"]],
    ["moderator", false, undefined, ["mute", "leave"]],
    ["member", true, undefined, ["unmute", "leave"]],
    ["closed", false, undefined, []],
  ])("%s (muted %s)", (standing, muted, primary, secondary) => {
    expect(actionsFor(standing, muted)).toEqual({ primary, secondary });
  });
});

describe("membershipPayload and the text after it", () => {
  it.each<[MembershipAction, string | null, object | undefined, string]>([
    ["join", "uye", { action: "join" }, "Welcome to the community."],
    ["join", "istek", { action: "join" }, "Your request went to the moderators."],
    ["accept", null, { action: "join" }, "Welcome to the community."],
    ["request", null, { action: "request" }, "Your request went to the moderators."],
    ["withdraw", null, { action: "cancelRequest" }, "Your request was withdrawn."],
    ["decline", null, { action: "leave" }, "Invitation declined."],
    ["leave", null, { action: "leave" }, "You left the community."],
    ["mute", null, { action: "mute", on: true }, "Notifications from this community are off."],
    ["unmute", null, { action: "mute", on: false }, "Notifications from this community are on."],
    ["sign-in", null, undefined, ""],
  ])("%s (%s)", (action, state, payload, text) => {
    expect(membershipPayload(action)).toEqual(payload);
    expect(membershipDoneText(action, state)).toBe(text);
  });
});

describe("pageTabs", () => {
  it.each<[string, string[] | null, boolean, string[]]>([
    ["no words give the defaults", [], false, ["topics", "chat", "members", "about"]],
    ["missing words give the defaults", null, false, ["topics", "chat", "members", "about"]],
    ["a manager gets Manage last", [], true, ["topics", "chat", "members", "about", "manage"]],
    ["only Manage still gets the defaults in front", ["yonetim"], true, ["topics", "chat", "members", "about", "manage"]],
    ["Manage is dropped for others", ["konular", "yonetim", "sohbet"], false, ["topics", "chat"]],
    ["the site's order, unknown words and repeats dropped", ["yenilikler", "bilinmeyen", "konular", "konular", "destek"], false, ["news", "topics", "support"]],
    ["the site's place for Manage is kept", ["yonetim", "hakkinda"], true, ["manage", "about"]],
  ])("%s", (_, words, manage, tabs) => {
    expect(pageTabs(words, manage)).toEqual(tabs);
  });

  it.each<[string | undefined, string]>([
    ["sohbet", "chat"],
    ["chat", "chat"],
    ["uyeler", "members"],
    ["nowhere", "topics"],
    ["news", "topics"],
    [undefined, "topics"],
  ])("opens on %s", (wanted, tab) => {
    expect(firstTab(pageTabs([], false), wanted)).toBe(tab);
  });
});
