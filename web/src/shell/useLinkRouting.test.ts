import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { DesktopApi } from "../desktop/api";
import { peopleChannel } from "../navigation/peopleChannel";
import { useLinkRouting } from "./useLinkRouting";

const TICKET = "0f8fad5b-d9cb-469f-a165-70867728950e";

function mountRouting(siteMode: "native" | "unavailable" = "native") {
  const navigate = vi.fn();
  const showSubTab = vi.fn();
  const openTool = vi.fn(async () => undefined);
  const showToast = vi.fn();
  const siteFlowOpen = vi.fn(async () => "flow");
  const openDocument = vi.fn(async () => undefined);
  const hook = renderHook(() =>
    useLinkRouting({
      desktop: { openDocument } as unknown as DesktopApi,
      site: { siteFlowOpen },
      siteLayer: { siteMode },
      navigation: { navigate, showSubTab },
      openTool,
      showToast,
    }),
  );
  return { ...hook, navigate, showSubTab, openTool, siteFlowOpen, openDocument };
}

describe("link routing", () => {
  it.each([
    [`https://quvskills.com/c/help?kayit=${TICKET}`, "support", null],
    ["https://quvskills.com/c/help#destek", "support", null],
    ["https://quvskills.com/c/ajanlar#sohbet", "community", "communities"],
    ["https://quvskills.com/topluluk?konu=abc", "community", "discussions"],
    ["https://quvskills.com/u/ada_99", "people", null],
    ["https://quvskills.com/panel?to=ada#messages", "messages", null],
  ])("%s opens %s", (address, view, subTab) => {
    const routing = mountRouting();
    act(() => routing.result.current.openLink(address));
    expect(routing.navigate).toHaveBeenCalledWith(view);
    if (subTab) expect(routing.showSubTab).toHaveBeenCalledWith("community", subTab);
    expect(routing.result.current.linkConfirm).toBeNull();
  });

  it("gives every route a new counter, so the same link opens again", () => {
    const routing = mountRouting();
    const link = `https://quvskills.com/c/help?kayit=${TICKET}`;
    act(() => routing.result.current.openLink(link));
    act(() => routing.result.current.openLink(link));
    expect(routing.result.current.supportRoute).toEqual({ ticket: TICKET, seq: 2 });
    act(() => routing.result.current.openLink("https://quvskills.com/c/ajanlar"));
    expect(routing.result.current.communityLink).toEqual({ n: 1, target: { kind: "community", slug: "ajanlar" } });
    act(() => peopleChannel.profile("ada"));
    act(() => peopleChannel.profile("ada"));
    expect(routing.result.current.peopleRoute).toMatchObject({ n: 2, request: { kind: "profile", key: "ada" } });
  });

  it("opens a post's address as its author's profile at that post", () => {
    const routing = mountRouting();
    act(() => routing.result.current.openLink("https://quvskills.com/u/quv#post-duyuru-1"));
    expect(routing.result.current.peopleRoute).toMatchObject({ request: { kind: "profile", key: "quv", post: "duyuru-1" } });
  });

  it("leaves an opened profile behind when the screen is asked for afresh", () => {
    const routing = mountRouting();
    act(() => routing.result.current.freshPeopleScreen());
    expect(routing.result.current.peopleRoute).toBeNull();
    act(() => peopleChannel.profile());
    act(() => routing.result.current.freshPeopleScreen());
    expect(routing.result.current.peopleRoute).toEqual({ n: 2, request: null });
  });

  it("opens other site pages in the site window inside the host, and asks before the browser otherwise", () => {
    const native = mountRouting("native");
    act(() => native.result.current.openLink("https://quvskills.com/pricing?plan=pro"));
    expect(native.siteFlowOpen).toHaveBeenCalledWith({ kind: "page", path: "pricing?plan=pro" });

    const browser = mountRouting("unavailable");
    act(() => browser.result.current.openLink("https://quvskills.com/pricing"));
    expect(browser.siteFlowOpen).not.toHaveBeenCalled();
    expect(browser.result.current.linkConfirm).toBe("https://quvskills.com/pricing");
    act(() => browser.result.current.confirmLink());
    expect(browser.openDocument).toHaveBeenCalledWith("https://quvskills.com/pricing");
    expect(browser.result.current.linkConfirm).toBeNull();

    act(() => browser.result.current.openLink("https://example.com/"));
    act(() => browser.result.current.closeLinkConfirm());
    expect(browser.openDocument).toHaveBeenCalledOnce();
  });

  it("opens notifications where they point", () => {
    const routing = mountRouting();
    act(() => routing.result.current.openNotification({ kind: "item", id: "skill-1" }));
    expect(routing.openTool).toHaveBeenCalledWith("skill-1");
    act(() => routing.result.current.openNotification({ kind: "my-communities" }));
    expect(routing.navigate).toHaveBeenLastCalledWith("community");
    expect(routing.showSubTab).toHaveBeenLastCalledWith("community", "mine");
    act(() => routing.result.current.openNotification({ kind: "page", path: "pricing" }));
    expect(routing.siteFlowOpen).toHaveBeenCalledWith({ kind: "page", path: "pricing" });
  });
});
