import { describe, expect, it } from "vitest";
import { firstSection, manageCapabilities, manageSections, transferState, type ManagedCommunity } from "./capabilities";

const community = (can: ManagedCommunity["can"], extra: Partial<ManagedCommunity> = {}): ManagedCommunity => ({
  id: "c1",
  name: "Ada Club",
  me: { state: "uye", role: "yonetici" },
  can,
  ...extra,
});

describe("manageCapabilities", () => {
  it.each([
    { name: "owner", can: { owner: true, manage: true, post: true, perms: 0 }, sections: ["settings", "members", "insights", "log"] },
    { name: "moderator with the first four bits", can: { manage: true, post: true, perms: 15 }, sections: ["members"] },
    { name: "moderator with edit and insights", can: { manage: true, post: true, perms: 16 | 32 }, sections: ["settings", "insights"] },
    { name: "moderator with topics and chat only", can: { manage: true, post: true, perms: 4 | 8 }, sections: [] },
    { name: "perms without manage count for nothing", can: { manage: false, post: true, perms: 127 }, sections: [] },
    { name: "missing perms hold no bit", can: { manage: true, post: true }, sections: [] },
  ])("$name", ({ can, sections }) => {
    expect(manageSections(manageCapabilities(community(can)))).toEqual(sections);
  });

  it("a moderator without the edit bit may not edit or change pictures", () => {
    const caps = manageCapabilities(community({ manage: true, post: true, perms: 15 }));
    expect([caps.editInfo, caps.media, caps.remove, caps.roles, caps.requests, caps.members]).toEqual([false, false, false, false, true, true]);
  });

  it.each([
    { mark: null, transfer: true },
    { mark: "resmi", transfer: false },
  ])("owner transfer with mark $mark", ({ mark, transfer }) => {
    expect(manageCapabilities(community({ owner: true, post: true }, { mark })).transfer).toBe(transfer);
  });

  it.each([
    { me: { state: "uye" }, post: false, frozen: true },
    { me: { state: "uye" }, post: true, frozen: false },
    { me: { state: "istek" }, post: false, frozen: false },
    { me: null, post: false, frozen: false },
  ])("frozen for $me.state posting $post", ({ me, post, frozen }) => {
    expect(manageCapabilities(community({ owner: true, post }, { me })).frozen).toBe(frozen);
  });

  it("opens the section asked for when allowed, else the first", () => {
    expect(firstSection(["settings", "members"], "members")).toBe("members");
    expect(firstSection(["members"], "log")).toBe("members");
    expect(firstSection([], "log")).toBeNull();
  });
});

describe("transferState", () => {
  const now = 1_000;
  it.each([
    { page: null, viewer: "u2", owner: false, state: "none" },
    { page: { transfer: { to: "u2", until: 1_000 } }, viewer: "u2", owner: false, state: "none" },
    { page: { transfer: { to: "u2", until: 2_000 } }, viewer: "u2", owner: false, state: "incoming" },
    { page: { transfer: { to: "u2", until: 2_000 } }, viewer: "u3", owner: false, state: "none" },
    { page: { transfer: { to: "u2", until: 2_000 } }, viewer: "u1", owner: true, state: "outgoing" },
  ])("$state for $viewer", ({ page, viewer, owner, state }) => {
    expect(transferState(page, viewer, owner, now).state).toBe(state);
  });
});
