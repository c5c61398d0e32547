import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RootContext, type RootOps } from "../../navigation/rootContext";
import type { ManageCommands } from "./api";
import type { AuditEntry } from "./audit";
import { AuditLog } from "./AuditLog";

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("AuditLog", () => {
  it("shows three placeholder rows while the first page loads", async () => {
    const commands = { audit: vi.fn(() => new Promise<never>(() => {})) } as unknown as Pick<ManageCommands, "audit">;
    render(
      <RootContext.Provider value={{ openLink: vi.fn() } as unknown as RootOps}>
        <AuditLog communityId="c1" commands={commands} />
      </RootContext.Provider>,
    );
    await settle();
    expect(document.querySelectorAll('[aria-busy="true"] .ui-skeleton')).toHaveLength(3);
  });

  it("names each actor with a profile button, and a deleted account as plain text", async () => {
    const at = Date.now();
    const bora = { id: "u2", name: "Bora", handle: "bora" };
    const items: AuditEntry[] = [
      { id: 2, at, actor: { id: "u1", name: "Ada", handle: "ada", staff: false }, action: "rol", detail: "yonetici", target: null, targetUser: bora },
      { id: 1, at: at - 1, actor: null, action: "yasakla", detail: null, target: null, targetUser: bora },
    ];
    const commands = { audit: vi.fn(async () => ({ items, next: null })) } as unknown as Pick<ManageCommands, "audit">;
    const openLink = vi.fn();
    render(
      <RootContext.Provider value={{ openLink } as unknown as RootOps}>
        <AuditLog communityId="c1" commands={commands} />
      </RootContext.Provider>,
    );
    await settle();
    const [made, banned] = [...document.querySelectorAll("li[data-action]")] as HTMLElement[];
    expect(made.textContent).toContain("made a moderator: Bora");
    fireEvent.click(screen.getByRole("button", { name: "Ada, open profile" }));
    expect(openLink).toHaveBeenCalledWith(expect.stringMatching(/\/u\/ada$/));
    expect(banned.textContent).toContain("Deleted account");
    expect(banned.querySelector("button")).toBeNull();
  });
});
