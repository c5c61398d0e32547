import { describe, expect, it } from "vitest";
import { fakeHost } from "../test/fakeServices";
import { createSiteLayer } from "./call";
import { SiteFailure } from "./errors";
import type { Me } from "./models";
import { communityMemberLabel, profileKey } from "./community";
import { siteWrappers } from "./wrappers";
import { LanguageStore } from "../i18n/language";

function inHost(table: Parameters<typeof fakeHost>[0], me: Me | null = null) {
  const host = fakeHost(table);
  const layer = createSiteLayer(host.bridge);
  return { api: siteWrappers(layer.siteCall, layer.siteMode, () => me), invoke: host.invoke };
}

describe("site wrappers", () => {
  it.each([
    ["  ", null],
    [undefined, null],
    [" 1.2.0 ", "1.2.0"],
  ])("announce an update with the version %j as %j", async (version, sent) => {
    const { api, invoke } = inHost({ site_announce_update: () => ({}) });
    await api.siteAnnounceUpdate({ skill: "s1", version, note: "n" });
    expect(invoke).toHaveBeenCalledWith("site_announce_update", { skill: "s1", version: sent, note: "n" });
  });

  it("fill absent optional values with null", async () => {
    const { api, invoke } = inHost({ site_communities: () => [], site_community_topics: () => [], site_community_create: () => ({}) });
    await api.communities();
    await api.topics("c1");
    await api.createCommunity({ name: "Tools" });
    expect(invoke.mock.calls).toEqual([
      ["site_communities", { q: null, category: null, newest: false, before: null }],
      ["site_community_topics", { id: "c1", q: null, sort: null, page: 1 }],
      ["site_community_create", { community: { name: "Tools", about: null, category: null } }],
    ]);
  });

  it("ask for community media once per path, whoever asks", async () => {
    let answer: (value: unknown) => void = () => {};
    const { api, invoke } = inHost({ site_community_media: () => new Promise((resolve) => (answer = resolve)) });
    const first = api.communityMedia("/m/1.png");
    const second = api.communityMedia("/m/1.png");
    answer("data:image/png;base64,AA");
    await expect(Promise.all([first, second])).resolves.toEqual(["data:image/png;base64,AA", "data:image/png;base64,AA"]);
    await api.communityMedia("/m/1.png");
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("answer nothing for media that failed, and in the preview", async () => {
    const { api } = inHost({
      site_community_media: () => {
        throw { kind: "notFound" };
      },
    });
    await expect(api.communityMedia("/gone")).resolves.toBeNull();
    const preview = siteWrappers(createSiteLayer(null).siteCall, "unavailable", () => null);
    await expect(preview.communityMedia("/m")).resolves.toBeNull();
  });

  it("fail as desktop-only in the preview", async () => {
    const preview = siteWrappers(createSiteLayer(null).siteCall, "unavailable", () => null);
    const failure = await preview.siteMyUpdates().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(SiteFailure);
    expect((failure as SiteFailure).error.kind).toBe("desktopOnly");
  });

  it("answer the official community from the account snapshot without a request", async () => {
    const official = { id: "quv", name: "QUV" };
    const withSnapshot = inHost({}, { user: null, official });
    await expect(withSnapshot.api.officialCommunity()).resolves.toEqual(official);
    expect(withSnapshot.invoke).not.toHaveBeenCalled();
    const withoutOfficial = inHost({}, { user: null });
    await expect(withoutOfficial.api.officialCommunity()).resolves.toBeNull();
    const asked = inHost({ site_community_official: () => official });
    await expect(asked.api.officialCommunity()).resolves.toEqual(official);
  });
});

describe("profile helpers", () => {
  it.each([
    [{ handle: "@ada", id: "u1" }, "ada"],
    [{ handle: "", id: " u1 " }, "u1"],
    [{ handle: "  ", id: "" }, undefined],
    [{ handle: "@" }, undefined],
  ])("the key of %j is %j", (person, key) => {
    expect(profileKey(person)).toBe(key);
  });

  it("name a member in both languages", () => {
    expect(communityMemberLabel()).toBe("Community member");
    LanguageStore.setLanguage("tr");
    expect(communityMemberLabel()).toBe("Topluluk üyesi");
  });
});
