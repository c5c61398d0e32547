import { afterEach, describe, expect, it } from "vitest";
import { LanguageStore } from "../i18n/language";
import { badgeGoalText, badgeName, badgeSection, groupBadges, groupRuleLine, memberBadges, progressPercent } from "./badges";
import { memberLabel, visibilityLabel } from "../community/labels";

afterEach(() => LanguageStore.setLanguage("en"));

describe("groupBadges", () => {
  const badges = [
    { key: "cozum", community: { name: " Rust ", slug: "rust" }, at: Date.UTC(2026, 0, 1) },
    { key: "bilinmeyen", community: { name: "X" }, at: Date.UTC(2026, 4, 1) },
    { key: "cozum", community: { name: "", slug: "go-club" }, at: Date.UTC(2026, 2, 1) },
    { key: "cozum", community: { name: "Rust" }, at: Date.UTC(2026, 1, 1) },
    { key: "sadik", community: null, at: null },
  ];

  it("keeps one group per known key with its communities once and the latest date", () => {
    const groups = groupBadges(badges);
    expect(groups.map((group) => [group.key, group.communities, group.at])).toEqual([
      ["cozum", ["Rust", "go-club"], Date.UTC(2026, 2, 1)],
      ["sadik", [], undefined],
    ]);
  });

  it.each<["en" | "tr", number, string]>([
    ["en", 0, "Three replies chosen as the solution. In Rust and go-club."],
    ["en", 1, "Member for 90 days."],
    ["tr", 0, "Üç yanıtı çözüm seçildi. Rust ve go-club topluluğunda."],
  ])("rule line in %s", (language, index, line) => {
    LanguageStore.setLanguage(language);
    expect(groupRuleLine(groupBadges(badges)[index])).toBe(line);
  });

  it("joins three names with commas and the last with and", () => {
    const three = ["a", "b", "c"].map((name) => ({ key: "ilk10", community: { name } }));
    expect(groupRuleLine(groupBadges(three)[0])).toBe("One of the first ten members. In a, b and c.");
  });
});

describe("badgeSection", () => {
  it("lists the community's badges, then mine, then the chat star, the first of a key winning", () => {
    const { earned, progress } = badgeSection(
      {
        community: [{ key: "canli", at: "2026-01-01" }, { key: "yil", years: 2 }],
        progress: { yardimsever: [3, 10], canli: [20, 20], sadik: [10, 90], bilinmeyen: [1, 2] },
        stars: ["u1"],
      },
      { mine: [{ key: "canli" }, { key: "cozum" }], progress: { sadik: [40, 90] } },
      "u1",
    );
    expect(earned.map((badge) => [badge.key, badge.mine])).toEqual([
      ["canli", false],
      ["yil", false],
      ["cozum", true],
      ["sohbet", true],
    ]);
    expect(progress).toEqual([
      { key: "yardimsever", have: 3, goal: 10 },
      { key: "sadik", have: 40, goal: 90 },
    ]);
  });

  it.each([
    [3, 10, 30],
    [12, 10, 100],
    [1, 3, 33],
    [5, 0, 0],
  ])("%i of %i fills %i percent", (have, goal, percent) => {
    expect(progressPercent(have, goal)).toBe(percent);
  });
});

describe("badge texts and labels", () => {
  it.each([
    ["buyuyen-500", 500, "Reach 500 members"],
    ["yardimsever", 10, "10 topics marked solved"],
    ["sadik", 90, "Be a member for 90 days"],
    ["kurucu", 1, undefined],
  ])("goal of %s", (key, goal, text) => {
    expect(badgeGoalText(key, goal)).toBe(text);
  });

  it("shows an unknown badge as written", () => {
    expect(badgeName("yeni-rozet")).toBe("yeni-rozet");
  });

  it("keeps a member's own badges and the star, without community badges or repeats", () => {
    expect(memberBadges(["kurucu", { key: "resmi" }, { key: "kurucu" }, "ilk10"], true)).toEqual(["kurucu", "ilk10", "sohbet"]);
    expect(memberBadges([{ key: "sohbet" }], true)).toEqual(["sohbet"]);
  });

  it.each<[object | null, string | undefined]>([
    [{ state: "uye", role: "sahip" }, "Founder"],
    [{ state: "uye", role: "yonetici" }, "Moderator"],
    [{ state: "uye" }, "Member"],
    [{ state: "davet" }, "Invited"],
    [{ state: "istek" }, "Requested"],
    [null, undefined],
  ])("member label of %j", (me, label) => {
    expect(memberLabel(me as never)).toBe(label);
  });

  it.each([
    ["onayli", "Join on approval"],
    ["gizli", "Secret"],
    ["acik", "Open"],
    [undefined, "Open"],
  ])("visibility %s", (visibility, label) => {
    expect(visibilityLabel(visibility)).toBe(label);
  });
});
