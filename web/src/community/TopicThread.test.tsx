import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ada } from "../test/fakeServices";
import { CommunityTab } from "../shell/CommunityTab";
import { callsOf, mountCommunity } from "../test/communityHarness";

const topic = { id: "t1", title: "Which agent for tests?", body: "The whole question", channel: "yardim", author: { name: "Ada" }, at: "2026-01-01T00:00:00Z", replies: 1, votes: 3, locked: false };
const reply = { id: "r1", name: "Bo", text: "Use the fake.", kind: "Yorum", at: "2026-01-01T01:00:00Z", votes: 0, staff: true };
const unverified = { ...ada, emailVerified: false };

async function board(table: Record<string, (args: Record<string, unknown>) => unknown>, user = ada) {
  const mounted = await mountCommunity(
    <CommunityTab />,
    { read_community: () => ({ items: [topic], more: false }), read_community_comments: () => ({ comments: [reply] }), ...table },
    { subTab: "discussions", user },
  );
  fireEvent.click(screen.getByRole("button", { name: "Which agent for tests?" }));
  await act(() => vi.advanceTimersByTimeAsync(0));
  return mounted;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("TopicThread and ReplyBox", () => {
  it("opens a topic with its replies and posts a reply that counts once sent", async () => {
    let answer: (value: unknown) => void = () => {};
    const { invoke } = await board({ site_comment_create: () => new Promise((resolve) => (answer = resolve)) });
    expect(callsOf(invoke, "read_community_comments")).toEqual([{ topic: "t1" }]);
    expect(screen.getByText("Use the fake.")).toBeTruthy();
    expect(screen.getByText("QUV team")).toBeTruthy();
    const box = screen.getByLabelText("Reply to “Which agent for tests?”");
    fireEvent.change(box, { target: { value: "  Thanks, that works.  " } });
    fireEvent.keyDown(box, { key: "Enter", ctrlKey: true });
    expect((box as HTMLTextAreaElement).value).toBe("");
    expect(screen.getByText("Sending…")).toBeTruthy();
    expect(callsOf(invoke, "site_comment_create")).toEqual([{ comment: { target: "konu:t1", text: "Thanks, that works.", kind: "Yorum", parent: null } }]);
    await act(async () => answer({ id: "r2" }));
    expect(screen.getByText("Just now")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "2 replies" })).toBeTruthy();
  });

  it("drops a failed reply, puts the text back and counts a rate limit down", async () => {
    await board({
      site_comment_create: () => {
        throw { kind: "rateLimited", retryAfter: 90 };
      },
    });
    const box = screen.getByLabelText("Reply to “Which agent for tests?”") as HTMLTextAreaElement;
    fireEvent.change(box, { target: { value: "A reply" } });
    fireEvent.click(screen.getByRole("button", { name: "Reply" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByText("Sending…")).toBeNull();
    expect(box.value).toBe("A reply");
    expect(screen.getByRole("alert").textContent).toBe("Too many replies for now. Try again in 2 min.");
    expect((screen.getByRole("button", { name: "2 min" }) as HTMLButtonElement).disabled).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(90_000));
    expect((screen.getByRole("button", { name: "Reply" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("asks for at least 3 characters after the first try, and sends nothing", async () => {
    const { invoke } = await board({});
    fireEvent.change(screen.getByLabelText("Reply to “Which agent for tests?”"), { target: { value: " ab " } });
    expect(screen.queryByText("Write at least 3 characters.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Reply" }));
    expect(screen.getByText("Write at least 3 characters.")).toBeTruthy();
    expect(callsOf(invoke, "site_comment_create")).toEqual([]);
  });

  it("lets an unverified account vote on a reply but asks it to verify for a topic vote and a reply", async () => {
    const { invoke, root } = await board({ site_vote: () => ({ voted: true, votes: 1 }) }, unverified);
    fireEvent.click(screen.getByRole("button", { name: /^Up-vote the topic/ }));
    expect(screen.getByText("Verify your email to vote. It takes one link from your inbox.")).toBeTruthy();
    expect(root.requireVerified).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: /^Up-vote the reply by Bo/ }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_vote")).toEqual([{ kind: "comment", id: "r1" }]);
    expect(screen.queryByLabelText("Reply to “Which agent for tests?”")).toBeNull();
    expect(screen.getByText("Verify your email to reply. It takes one link from your inbox.")).toBeTruthy();
  });

  it("says a closed topic takes no replies", async () => {
    await mountCommunity(
      <CommunityTab />,
      { read_community: () => ({ items: [{ ...topic, locked: true }], more: false }), read_community_comments: () => ({ comments: [] }) },
      { subTab: "discussions" },
    );
    fireEvent.click(screen.getByRole("button", { name: /^Which agent for tests\?/ }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("No replies. This topic is closed.")).toBeTruthy();
    expect(screen.getByText("This topic is closed to new replies.")).toBeTruthy();
  });
});

describe("SkillCommentsList", () => {
  const comments = [
    { id: "c1", name: "", text: "Great skill", kind: "Yorum", at: "2026-01-01T00:00:00Z", votes: 2, skill: "skill:a/b" },
    { id: "c2", name: "Bo", text: "Agreed", kind: "YANIT", at: "2026-01-01T00:00:00Z", votes: 0, skill: "skill:a/b" },
    { id: "c3", name: "Cy", text: "Hi all", kind: "Yorum", at: "2026-01-01T00:00:00Z", votes: 0, skill: "" },
  ];

  it("offers replies only to skill comments that are not replies, even unverified, and closes after sending", async () => {
    const { invoke } = await mountCommunity(
      <CommunityTab />,
      { read_community_comments: () => ({ comments }), site_comment_create: () => ({ id: "c4" }) },
      { subTab: "comments", user: unverified },
    );
    expect(callsOf(invoke, "read_community_comments")).toEqual([{ topic: null }]);
    expect(screen.getAllByText("on skill:a/b")).toHaveLength(2);
    expect(screen.getByText("General feedback")).toBeTruthy();
    expect(screen.getByText("Community member")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Reply" })).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Reply" }));
    const box = screen.getByLabelText("Reply to the comment on skill:a/b");
    fireEvent.change(box, { target: { value: "Me too" } });
    fireEvent.keyDown(box, { key: "Enter", ctrlKey: true });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_comment_create")).toEqual([{ comment: { target: "skill:a/b", text: "Me too", kind: null, parent: "c1" } }]);
    expect(screen.queryByLabelText("Reply to the comment on skill:a/b")).toBeNull();
    expect(screen.getByText("Just now")).toBeTruthy();
  });
});
