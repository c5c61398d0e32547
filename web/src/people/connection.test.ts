import { describe, expect, it } from "vitest";
import type { ConnectionAction, ConnectionState } from "../site/people";
import { connectionActions, connectionLabel, endsRow, stateDuring } from "./connection";

describe("connection states", () => {
  it.each<[ConnectionState, boolean, string[]]>([
    ["none", true, ["request"]],
    ["none", false, []],
    ["out", true, ["cancel"]],
    ["in", false, ["accept", "decline"]],
    ["on", true, ["remove"]],
  ])("%s (takes requests %s) offers %o", (state, takes, actions) => {
    expect(connectionActions(state, takes).map((choice) => choice.action)).toEqual(actions);
  });

  it("asks before removing a connection only", () => {
    expect(connectionActions("on", true)[0].confirm).toBe(true);
    expect(connectionActions("in", true).some((choice) => choice.confirm)).toBe(false);
  });

  it.each<[ConnectionState, ConnectionAction, ConnectionState]>([
    ["none", "request", "out"],
    ["out", "request", "out"],
    ["in", "request", "on"],
    ["on", "request", "on"],
    ["in", "accept", "on"],
    ["in", "decline", "none"],
    ["out", "cancel", "none"],
    ["on", "remove", "none"],
    ["none", "accept", "none"],
    ["on", "decline", "on"],
    ["out", "remove", "out"],
  ])("%s then %s shows %s", (state, action, shown) => {
    expect(stateDuring(state, action)).toBe(shown);
  });

  it("labels every state but none", () => {
    expect([connectionLabel("none"), connectionLabel("out"), connectionLabel("in"), connectionLabel("on")]).toEqual([
      null,
      "Request sent",
      "Wants to connect with you",
      "Connected",
    ]);
  });

  it.each<["on" | "in" | "out", ConnectionAction, boolean]>([
    ["in", "accept", true],
    ["in", "decline", true],
    ["out", "cancel", true],
    ["on", "remove", true],
    ["on", "accept", false],
    ["in", "cancel", false],
  ])("in list %s, %s ends the row: %s", (list, action, ends) => {
    expect(endsRow(list, action)).toBe(ends);
  });
});
