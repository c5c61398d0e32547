import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ada } from "../test/fakeServices";
import { ReportDialog, type ReportTarget } from "./ReportDialog";
import { callsOf, mountCommunity } from "../test/communityHarness";

const message: ReportTarget = { kind: "sohbet", id: "42", community: "c1", label: "the message from Bo" };
const topic: ReportTarget = { kind: "konu", id: "t1", label: "the topic “Tabs”" };
const unverified = { ...ada, emailVerified: false };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("ReportDialog", () => {
  it("lets an unverified member report a chat message to its moderators", async () => {
    const done = vi.fn();
    const { invoke } = await mountCommunity(<ReportDialog target={message} onClose={() => {}} onDone={done} />, { site_community_chat_report: () => null }, { user: unverified });
    expect(screen.queryByRole("button", { name: "Verify email" })).toBeNull();
    fireEvent.click(screen.getByRole("radio", { name: "Spam" }));
    fireEvent.change(screen.getByLabelText(/^Note/), { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Send report" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_chat_report")).toEqual([{ id: "c1", message: 42, reason: "spam", note: null }]);
    expect(done).toHaveBeenCalledWith("Thanks. The community’s moderators will look at it.");
  });

  it("asks an unverified account to verify before reporting a topic", async () => {
    const { invoke } = await mountCommunity(<ReportDialog target={topic} onClose={() => {}} onDone={() => {}} />, {}, { user: unverified });
    expect(screen.getByRole("button", { name: "Verify email" })).toBeTruthy();
    expect((screen.getByRole("button", { name: "Send report" }) as HTMLButtonElement).disabled).toBe(true);
    expect(callsOf(invoke, "site_community_report")).toEqual([]);
  });

  it("needs a reason, and keeps reason and note when the site refuses", async () => {
    const done = vi.fn();
    let refuse = true;
    const { invoke } = await mountCommunity(<ReportDialog target={topic} onClose={() => {}} onDone={done} />, {
      site_community_report: () => {
        if (refuse) throw { kind: "validation", code: "gecersiz" };
        return null;
      },
    });
    fireEvent.click(screen.getByRole("button", { name: "Send report" }));
    expect(screen.getByText("Pick a reason.")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: "Harassment or bullying" }));
    fireEvent.change(screen.getByLabelText(/^Note/), { target: { value: " rude " } });
    fireEvent.click(screen.getByRole("button", { name: "Send report" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole("alert").textContent).toBe("This could not be reported. You cannot report your own posts.");
    expect((screen.getByRole("radio", { name: "Harassment or bullying" }) as HTMLInputElement).checked).toBe(true);
    expect(done).not.toHaveBeenCalled();
    refuse = false;
    fireEvent.click(screen.getByRole("button", { name: "Send report" }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(callsOf(invoke, "site_community_report").at(-1)).toEqual({ kind: "konu", id: "t1", reason: "taciz", note: "rude" });
    expect(done).toHaveBeenCalledWith("Thanks. Your report reached the QUV team.");
  });

  it("starts afresh for a new target", async () => {
    const { rerender } = await mountCommunity(<ReportDialog target={topic} onClose={() => {}} onDone={() => {}} />, {});
    fireEvent.click(screen.getByRole("radio", { name: "Spam" }));
    fireEvent.change(screen.getByLabelText(/^Note/), { target: { value: "x" } });
    rerender(<ReportDialog target={{ ...topic, id: "t2" }} onClose={() => {}} onDone={() => {}} />);
    expect((screen.getByRole("radio", { name: "Spam" }) as HTMLInputElement).checked).toBe(false);
    expect((screen.getByLabelText(/^Note/) as HTMLTextAreaElement).value).toBe("");
  });
});
