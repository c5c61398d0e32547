import { describe, expect, it } from "vitest";
import { shownPosts, skillChips } from "./updatesTab";

const posts = [
  { skill: "k:tidy", title: "Tidy", version: "2.0" },
  { skill: "u:paid", version: "1.1" },
  { skill: "k:tidy", title: "Tidy", version: "1.9" },
];

describe("updates tab", () => {
  it("offers a chip per skill only when there are several", () => {
    expect(skillChips(posts)).toEqual([
      { key: "k:tidy", label: "Tidy" },
      { key: "u:paid", label: "paid" },
    ]);
    expect(skillChips(posts.slice(0, 1))).toEqual([]);
  });

  it("marks each skill's first post and falls back to all for a skill that is gone", () => {
    expect(shownPosts(posts, null).map((entry) => [entry.post.version, entry.latest])).toEqual([
      ["2.0", true],
      ["1.1", true],
      ["1.9", false],
    ]);
    expect(shownPosts(posts, "k:tidy").map((entry) => entry.post.version)).toEqual(["2.0", "1.9"]);
    expect(shownPosts(posts, "k:gone")).toHaveLength(3);
  });
});
