import { describe, expect, it } from "vitest";
import { parseCommunityLink } from "./communityLinks";

describe("parseCommunityLink", () => {
  it.each([
    ["https://quvskills.com/c", { kind: "directory" }],
    ["/c/", { kind: "directory" }],
    ["https://quvskills.com/c/Ajanlar", { kind: "community", slug: "ajanlar" }],
    ["https://www.quvskills.com/c/ajanlar#sohbet", { kind: "community", slug: "ajanlar", tab: "chat" }],
    ["https://quvskills.com/c/ajanlar/#uyeler/x", { kind: "community", slug: "ajanlar", tab: "members" }],
    ["https://quvskills.com/c/ajanlar#guncellemeler", { kind: "community", slug: "ajanlar", tab: "updates" }],
    ["https://quvskills.com/c/ajanlar#bilinmeyen", { kind: "community", slug: "ajanlar" }],
    ["https://quvskills.com/c/ajanlar?topic=t12#sohbet", { kind: "community", slug: "ajanlar", tab: "topics", topic: "t12" }],
    ["https://quvskills.com/community.html?topic=abc", { kind: "forum-topic", id: "abc" }],
    ["https://quvskills.com/topluluk?konu=Abc", { kind: "forum-topic", id: "abc" }],
    ["  https://quvskills.com/c/a%2Db  ", { kind: "community", slug: "a-b" }],
  ])("%s", (link, route) => {
    expect(parseCommunityLink(link)).toEqual(route);
  });

  it.each([
    "http://quvskills.com/c/ajanlar",
    "https://example.com/c/ajanlar",
    "https://quvskills.com.example.com/c/ajanlar",
    "https://quvskills.com/c/a/b",
    "https://quvskills.com/c/bad%ZZ",
    "https://quvskills.com/c/has space",
    `https://quvskills.com/c/${"a".repeat(121)}`,
    "https://quvskills.com/community?konu=abc",
    "https://quvskills.com/community",
    "https://quvskills.com/people/ada",
    "https://[bad",
  ])("%s is no community link", (link) => {
    expect(parseCommunityLink(link)).toBeUndefined();
  });
});
