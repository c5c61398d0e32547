import { describe, expect, it } from "vitest";
import { followFailureText, isNewPublisher, pickFacts, pickNote, pickTarget, settleFollow, startFollow, tierLabel, type FollowState } from "./official";

describe("picks", () => {
  it.each([
    [{ repo: "acme/tidy", stars: 1200, price: 30, owner: "Acme" }, null, ["acme/tidy", "1,200 GitHub stars", "30 credits", "by Acme"]],
    [{ price: 0 }, { repo: "found/repo", stars: 1 }, ["found/repo", "1 GitHub star"]],
    [{ repo: "card/repo", stars: 0 }, { repo: "found/repo", stars: 9 }, ["card/repo", "0 GitHub stars"]],
    [null, null, []],
  ])("the facts of card %j with catalog item %j", (card, found, facts) => expect(pickFacts({ skill: "p:a", kind: "skill", card }, found)).toEqual(facts));

  it.each([
    [{ skill: "p:tidy-commits", kind: "skill" }, { kind: "find", slug: "tidy-commits" }],
    [{ skill: "p:x", kind: "skill", card: { id: "real-slug" } }, { kind: "find", slug: "real-slug" }],
    [{ skill: "k:abc", kind: "skill", card: { slug: "live" } }, { kind: "tool", id: "quv-live:live" }],
    [{ skill: "u:prod_1", kind: "skill" }, { kind: "product", id: "prod_1" }],
    [{ skill: "b:bun", kind: "paket", card: { title: "Starter" } }, { kind: "bundle", id: "bun", title: "Starter" }],
    [{ skill: "b:bad id", kind: "paket" }, null],
    [{ skill: "z:thing", kind: "skill" }, null],
  ])("%j", (pick, target) => expect(pickTarget(pick)).toEqual(target));

  it("quotes the English note where there is one", () => {
    const pick = { skill: "p:a", kind: "skill", note: "Harika", noteEn: "Great" };
    expect(pickNote(pick, "en")).toEqual({ text: "Great", lang: "en" });
    expect(pickNote(pick, "tr")).toEqual({ text: "Harika", lang: "tr" });
    expect(pickNote({ ...pick, noteEn: "  " }, "en")).toEqual({ text: "Harika", lang: "tr" });
    expect(pickNote({ skill: "p:a", kind: "skill" }, "en")).toBeNull();
  });
});

describe("publishers", () => {
  it("labels tiers and newcomers", () => {
    expect([tierLabel(4), tierLabel(3), tierLabel(2), tierLabel(1), tierLabel(null)]).toEqual(["Partner", "Partner", "Approved", "Publisher", "Publisher"]);
    const now = 10_000_000_000;
    expect([isNewPublisher(now - 2_592_000_000, now), isNewPublisher(now - 2_592_000_001, now), isNewPublisher(null, now)]).toEqual([true, false, false]);
  });

  it("flips a follow at once and puts it back when the site refuses", () => {
    const idle: FollowState = { following: new Set(["a"]), running: null };
    const started = startFollow(idle, "b")!;
    expect(started.on).toBe(true);
    expect([...started.state.following]).toEqual(["a", "b"]);
    expect(startFollow(started.state, "a")).toBeNull();
    const refused = settleFollow(started.state, "b", true, false);
    expect([...refused.following]).toEqual(["a"]);
    expect(refused.running).toBeNull();
    expect(followFailureText("rateLimited")).toBe("Too many tries for now. Try again in a minute.");

    const unfollowing = startFollow(idle, "a")!;
    expect(unfollowing.on).toBe(false);
    expect([...settleFollow(unfollowing.state, "a", false, true).following]).toEqual([]);
    expect([...settleFollow(unfollowing.state, "a", false, false).following]).toEqual(["a"]);
  });
});
