import { describe, expect, it } from "vitest";
import { SITE_URL } from "../config/site";
import { recentActivity } from "./activity";

describe("recent activity", () => {
  it.each([
    ["a topic of a known community", { topics: [{ id: "7", title: "T", at: 1, community: "rust tools" }] }, { link: `${SITE_URL}/c/rust%20tools?topic=7` }],
    ["a topic without a community", { topics: [{ id: "7", title: "T", at: 1 }] }, { link: `${SITE_URL}/community?topic=7` }],
    ["a comment on a topic", { comments: [{ id: "1", skill: "konu:9", text: "c", at: 1, community: "go" }] }, { link: `${SITE_URL}/c/go?topic=9` }],
    ["a comment on a product", { comments: [{ id: "1", skill: "urun:p 2", text: "c", at: 1 }] }, { link: `${SITE_URL}/product?id=p%202` }],
    ["a comment on a post", { comments: [{ id: "1", skill: "post:5", text: "c", at: 1 }] }, null],
    ["a comment on a tool", { comments: [{ id: "1", skill: "github:a/b", text: "c", at: 1 }] }, { tool: "github:a/b" }],
    ["a comment on a bare skill id", { comments: [{ id: "1", skill: "s42", text: "c", at: 1 }] }, { tool: "quv-live:s42" }],
    ["an update", { posts: [{ id: "1", body: "b", at: 1 }] }, null],
  ])("%s", (_name, activity, target) => {
    expect(recentActivity(activity).map((row) => row.target)).toEqual([target]);
  });

  it("mixes the kinds newest first and keeps twenty", () => {
    const topics = Array.from({ length: 15 }, (_, i) => ({ id: `t${i}`, title: "t", at: i * 2 }));
    const posts = Array.from({ length: 15 }, (_, i) => ({ id: `p${i}`, body: "p", at: i * 2 + 1 }));
    const rows = recentActivity({ topics, posts });
    expect(rows).toHaveLength(20);
    expect(rows.map((row) => row.at)).toEqual(Array.from({ length: 20 }, (_, i) => 29 - i));
    expect(rows[0]).toMatchObject({ kind: "post", key: "p-p14" });
    expect(recentActivity(null)).toEqual([]);
  });
});
