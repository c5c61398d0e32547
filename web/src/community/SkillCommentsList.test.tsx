import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommunityTab } from "../shell/CommunityTab";
import { callsOf, mountCommunity } from "../test/communityHarness";
import { commentReply, skillComments } from "../test/host-answers/community";

const [first, second] = skillComments.comments;
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

async function comments(table: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const mounted = await mountCommunity(<CommunityTab />, { read_community_comments: () => skillComments, site_comment_create: () => commentReply, ...table }, { subTab: "comments" });
  await settle();
  return mounted;
}

const rowOf = (comment: typeof first) => screen.getByText(comment.text).closest("li") as HTMLElement;
const openReply = (comment: typeof first) => fireEvent.click(within(rowOf(comment)).getByRole("button", { name: "Reply" }));
const box = (comment: typeof first) => screen.queryByLabelText(`Reply to the comment on ${comment.skill}`) as HTMLTextAreaElement | null;
const KEPT = "Your unsent reply is kept.";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("replies to skill comments", () => {
  it("keeps a reply typed under one comment when Reply is pressed on another, and sends it later", async () => {
    const { invoke } = await comments();
    openReply(first);
    fireEvent.change(box(first)!, { target: { value: "Does it work with Codex too?" } });
    openReply(second);
    expect(box(first)).toBeNull();
    expect(box(second)!.value).toBe("");
    expect(within(rowOf(first)).getByText(KEPT)).toBeTruthy();
    expect(within(rowOf(second)).queryByText(KEPT)).toBeNull();

    openReply(first);
    expect(box(first)!.value).toBe("Does it work with Codex too?");
    expect(box(second)).toBeNull();
    fireEvent.click(within(rowOf(first)).getAllByRole("button", { name: "Reply" }).at(-1)!);
    await settle();
    expect(callsOf(invoke, "site_comment_create")).toEqual([{ comment: { target: first.skill, text: "Does it work with Codex too?", kind: null, parent: first.id } }]);
    expect(box(first)).toBeNull();
    expect(screen.queryByText(KEPT)).toBeNull();
    openReply(first);
    expect(box(first)!.value).toBe("");
  });

  it("drops the draft on Cancel", async () => {
    await comments();
    openReply(first);
    fireEvent.change(box(first)!, { target: { value: "Never mind this one" } });
    fireEvent.click(within(rowOf(first)).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByText(KEPT)).toBeNull();
    openReply(first);
    expect(box(first)!.value).toBe("");
  });

  it("keeps the text of a reply that failed after its box was closed", async () => {
    let fail: (reason: unknown) => void = () => {};
    await comments({ site_comment_create: () => new Promise((_, reject) => (fail = reject)) });
    openReply(first);
    fireEvent.change(box(first)!, { target: { value: "Sent, then lost?" } });
    fireEvent.click(within(rowOf(first)).getAllByRole("button", { name: "Reply" }).at(-1)!);
    openReply(second);
    await act(async () => fail({ kind: "offline" }));
    expect(within(rowOf(first)).getByText(KEPT)).toBeTruthy();
    openReply(first);
    expect(box(first)!.value).toBe("Sent, then lost?");
  });
});
