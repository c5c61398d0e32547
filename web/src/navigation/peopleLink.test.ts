import { describe, expect, it } from "vitest";
import { parsePeopleLink } from "./peopleLink";

describe("people links", () => {
  it.each([
    ["https://quvskills.com/u/ada_99", { kind: "profile", key: "ada_99" }],
    ["https://quvskills.com/u/quv#post-duyuru-1", { kind: "profile", key: "quv", post: "duyuru-1" }],
    ["https://quvskills.com/u/quv#post-42", { kind: "profile", key: "quv", post: "42" }],
    ["https://quvskills.com/u/quv#post-a%2Fb", { kind: "profile", key: "quv" }],
    ["https://quvskills.com/u/quv#post-", { kind: "profile", key: "quv" }],
    ["https://quvskills.com/u/quv#posts", { kind: "profile", key: "quv" }],
    ["/dev/ada-l", { kind: "profile", key: "ada-l" }],
    ["https://www.quvskills.com/profil.html?id=u123", { kind: "profile", key: "u123" }],
    ["https://quvskills.com/profile?u=ada", { kind: "profile", key: "ada" }],
    ["https://quvskills.com/panel?to=ada#messages", { kind: "message", to: "ada" }],
    ["https://quvskills.com/panel.html?to=a#messages", { kind: "message", to: null }],
    ["https://quvskills.com/panel#people", { kind: "directory" }],
    ["https://quvskills.com/u/ab", null],
    ["https://quvskills.com/u/a%2Fb%2Fc", null],
    ["https://quvskills.com/u/ada/more", null],
    ["https://site.dev/u/ada", null],
    ["http://quvskills.com/u/ada", null],
    ["https://quvskills.com/panel#settings", null],
  ])("%s", (address, expected) => {
    expect(parsePeopleLink(address)).toEqual(expected);
  });
});
