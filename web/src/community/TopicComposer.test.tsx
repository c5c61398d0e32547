import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { RootContext, type RootOps } from "../navigation/rootContext";
import { SITE_HOST } from "../config/site";
import { LanguageStore } from "../i18n/language";
import { ada, hostServices } from "../test/fakeServices";
import { CommunityTab } from "../shell/CommunityTab";
import { kept, startKeptForTests } from "../restart/kept";

async function mount(create: (args: Record<string, unknown>) => unknown, user = ada, newTopic = "New topic") {
  const shown = await showBoard(create, user);
  fireEvent.click(screen.getByRole("button", { name: newTopic }));
  return shown;
}

async function showBoard(create: (args: Record<string, unknown>) => unknown, user = ada) {
  const { services, invoke } = hostServices({
    site_session: () => ({ signedIn: true, user }),
    site_me: () => ({ user }),
    read_community: () => ({ items: [], more: false }),
    site_topic_create: create,
  });
  await services.session!.refresh();
  const ops = { subTab: () => "discussions", communityLink: null, requireAccount: async () => true, requireVerified: async () => true } as unknown as RootOps;
  render(
    <ServicesProvider services={services}>
      <RootContext.Provider value={ops}>
        <CommunityTab />
      </RootContext.Provider>
    </ServicesProvider>,
  );
  await act(() => vi.advanceTimersByTimeAsync(0));
  return { invoke };
}

function fill(title: string) {
  fireEvent.click(screen.getByRole("radio", { name: "Help" }));
  fireEvent.change(screen.getByLabelText(/^Title/), { target: { value: title } });
  fireEvent.change(screen.getByLabelText(/^Text/), { target: { value: "A body long enough." } });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("TopicComposer", () => {
  it("posts a topic, which shows first as just posted and is flashed", async () => {
    const { invoke } = await mount(() => ({ id: "n1" }));
    expect(screen.queryByRole("radio", { name: "Announcements" })).toBeNull();
    fill("  How do I pin a skill?  ");
    fireEvent.click(screen.getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(invoke).toHaveBeenCalledWith("site_topic_create", {
      topic: { channel: "yardim", title: "How do I pin a skill?", body: "A body long enough.", skill: null },
    });
    expect(screen.getByText("How do I pin a skill?")).toBeTruthy();
    expect(screen.getByText("Just posted")).toBeTruthy();
    expect(screen.getByText("Your topic is posted in Help.")).toBeTruthy();
  });

  it("blocks a five-character title", async () => {
    const { invoke } = await mount(() => ({ id: "n1" }));
    fill("abcde");
    fireEvent.click(screen.getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("Write at least 6 characters.")).toBeTruthy();
    expect(invoke).not.toHaveBeenCalledWith("site_topic_create", expect.anything());
  });

  it.each([
    ["unauthenticated", `Sign in to post a topic. Your QUV skills account works here and on ${SITE_HOST}.`],
    ["emailUnverified", "Verify your email to post a topic. It takes one link from your inbox."],
  ])("a post refused as %s while the session looks fine shows the account prompt in the dialog", async (kind, text) => {
    await mount(() => {
      throw { kind };
    });
    fill("How do I pin a skill?");
    fireEvent.click(screen.getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText(text).closest(".access-gate")?.getAttribute("data-compact")).toBe("");
    expect((screen.getByLabelText(/^Title/) as HTMLInputElement).value).toBe("How do I pin a skill?");
  });

  it("asks an unverified account in Turkish to verify, the purpose beginning the sentence", async () => {
    LanguageStore.setLanguage("tr");
    try {
      await mount(() => ({ id: "n1" }), { ...ada, emailVerified: false }, "Yeni konu");
      const dialog = screen.getByRole("dialog", { name: "Yeni konu" });
      expect(within(dialog).getByText("Konu açmak için e-postanı doğrula. Gelen kutundaki tek bir bağlantı yeter.")).toBeTruthy();
    } finally {
      LanguageStore.setLanguage("en");
    }
  });

  it("counts a rate limit down and then lets the post go again", async () => {
    await mount(() => {
      throw { kind: "rateLimited", retryAfter: 90 };
    });
    fill("How do I pin a skill?");
    fireEvent.click(screen.getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    const button = screen.getByRole("button", { name: "Try again in 2 min" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(screen.getByRole("alert").textContent).toBe("You are posting faster than the community allows. Try again in 2 min.");
    await act(() => vi.advanceTimersByTimeAsync(31_000));
    expect(screen.getByRole("button", { name: "Try again in 59 s" })).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect((screen.getByRole("button", { name: "Post topic" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("previews what will be posted and goes back to Write for a failing field", async () => {
    await mount(() => ({ id: "n1" }));
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    expect(screen.getByText("No channel yet")).toBeTruthy();
    expect(screen.getByText("No title yet")).toBeTruthy();
    expect(screen.getByText("Nothing written yet.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Write" }));
    fill("  A title here  ");
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    expect(screen.getByRole("heading", { name: "A title here" })).toBeTruthy();
    expect(screen.getAllByText("Help").length).toBeGreaterThan(0);
    fireEvent.change(screen.getByLabelText(/^Text/), { target: { value: "short" } });
    fireEvent.click(screen.getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(20));
    expect(screen.queryByText("No title yet")).toBeNull();
    expect(screen.queryByRole("heading", { name: "A title here" })).toBeNull();
    expect(screen.getByText("Write at least 10 characters.")).toBeTruthy();
  });
});

describe("a page the window started again", () => {
  afterEach(() => startKeptForTests(false));

  it("opens the board's New topic again with what was written in it, until it is posted", async () => {
    await mount(() => ({ id: "n1" }));
    fill("How do I pin a skill?");
    // The page's process ends: nothing unmounts, the page is gone.
    document.body.replaceChildren();

    startKeptForTests(true);
    const { invoke } = await showBoard(() => ({ id: "n1" }));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByLabelText(/^Title/)).toHaveValue("How do I pin a skill?");
    expect(within(dialog).getByLabelText(/^Text/)).toHaveValue("A body long enough.");
    expect(within(dialog).getByRole("radio", { name: "Help" })).toBeChecked();
    fireEvent.click(within(dialog).getByRole("button", { name: "Post topic" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(invoke).toHaveBeenCalledWith("site_topic_create", { topic: { channel: "yardim", title: "How do I pin a skill?", body: "A body long enough.", skill: null } });

    document.body.replaceChildren();
    startKeptForTests(true);
    await showBoard(() => ({ id: "n2" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "New topic" }));
    expect(screen.getByLabelText(/^Title/)).toHaveValue("");
  });

  it.each([
    ["a title as a number", { open: true, title: 42 }, true],
    ["a text longer than any", { open: true, body: "x".repeat(70_000) }, true],
    ["a channel the board does not have", { open: true, channel: "bogus" }, true],
    ["an open dialog as text", { open: "yes", title: "How do I pin a skill?" }, false],
    ["an open dialog as null", { open: null }, false],
  ])("opens the board usable, leaving out and naming %s", async (_, stored, open) => {
    for (const [key, value] of Object.entries(stored)) sessionStorage.setItem(`quv.desktop.kept.board.topic.${key}`, JSON.stringify(value));
    startKeptForTests(true);
    await showBoard(() => ({ id: "n1" }));
    if (open) {
      const dialog = screen.getByRole("dialog");
      expect(within(dialog).getByLabelText(/^Title/)).toHaveValue("");
      expect(within(dialog).getByRole("radio", { name: "Help" })).not.toBeChecked();
    } else expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "New topic" })).toBeEnabled();
    expect(kept().lostSoFar()).toEqual(["New topic"]);
  });
});
