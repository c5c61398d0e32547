import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { kept, startKeptForTests } from "../restart/kept";
import type { SiteUser } from "../site/models";
import type { SessionState } from "../site/session";
import { ada } from "../test/fakeServices";
import { useAccountGate } from "./useAccountGate";

const signedIn = (user: SiteUser = ada): SessionState => ({ status: "signed-in", user, me: null, error: null });
const signedOut: SessionState = { status: "signed-out", user: null, me: null, error: null };

/** The gate over a session that the test moves on through `session.current` and `rerender`. */
function mountGate(initial: SessionState, inHost = true) {
  const session = { current: initial };
  const logout = vi.fn(async () => undefined);
  const showToast = vi.fn();
  const store = { snapshot: () => session.current, logout };
  const hook = renderHook(() => useAccountGate({ session: session.current, sessionStore: store, inHost, showToast }));
  const moveTo = (next: SessionState) => {
    session.current = next;
    hook.rerender();
  };
  return { ...hook, moveTo, logout, showToast };
}

describe("the account gate", () => {
  it("takes a stored session on at start and waits on the landing without one", () => {
    expect(mountGate(signedIn()).result.current).toMatchObject({ boot: false, signedIn: true, account: { name: "Ada", verified: true } });
    const landing = mountGate({ ...signedOut, status: "signing-in" });
    expect(landing.result.current).toMatchObject({ boot: true, account: null });
    landing.moveTo(signedOut);
    expect(landing.result.current).toMatchObject({ boot: false, account: null });
  });

  it("asks once for every waiting request and answers them all when the account is taken on", async () => {
    const gate = mountGate(signedOut);
    let first!: Promise<boolean>, second!: Promise<boolean>;
    act(() => {
      first = gate.result.current.requireAccount("Sign in to install.");
      second = gate.result.current.requireAccount("Sign in to comment.");
    });
    expect(gate.result.current.gate).toEqual({ reason: "Sign in to install.", step: "form" });
    gate.moveTo(signedIn());
    act(() => gate.result.current.acceptFromGate());
    await expect(Promise.all([first, second])).resolves.toEqual([true, true]);
    expect(gate.showToast).toHaveBeenCalledWith("Signed in as Ada.");
    expect(gate.result.current.gate).toBeNull();
    await expect(gate.result.current.requireAccount("again")).resolves.toBe(true);
  });

  it("answers false when the dialog is closed", async () => {
    const gate = mountGate(signedOut);
    let answer!: Promise<boolean>;
    act(() => {
      answer = gate.result.current.requireVerified("Verify to post.");
    });
    act(() => gate.result.current.closeGate());
    await expect(answer).resolves.toBe(false);
  });

  it("asks an unverified account to verify, and answers true once it is", async () => {
    const gate = mountGate(signedIn({ ...ada, emailVerified: false }));
    let answer!: Promise<boolean>;
    act(() => {
      answer = gate.result.current.requireVerified("Verify to post.");
    });
    expect(gate.result.current.gate).toEqual({ reason: "Verify to post.", step: "verify" });
    gate.moveTo(signedIn());
    act(() => gate.result.current.acceptFromGate());
    await expect(answer).resolves.toBe(true);
    expect(gate.showToast).toHaveBeenCalledWith("Email verified.");
  });

  it("says so when the site ends the session, and answers the waiting request false", async () => {
    const gate = mountGate(signedIn({ ...ada, emailVerified: false }));
    let answer!: Promise<boolean>;
    act(() => {
      answer = gate.result.current.requireVerified("Verify to post.");
    });
    gate.moveTo(signedOut);
    await expect(answer).resolves.toBe(false);
    expect(gate.showToast).toHaveBeenCalledWith("Signed out. Please sign in again.");
    expect(gate.result.current).toMatchObject({ account: null, gate: null });
  });

  it("signs out without that toast when the user asked", () => {
    const gate = mountGate(signedIn());
    const leave = vi.fn();
    act(() => gate.result.current.signOut(leave));
    expect(gate.logout).toHaveBeenCalledOnce();
    expect(leave).toHaveBeenCalledOnce();
    gate.moveTo(signedOut);
    expect(gate.showToast).not.toHaveBeenCalled();
    expect(gate.result.current.account).toBeNull();
  });

  it("offers the local preview only in a browser, and leaves it without signing anything out", () => {
    const browser = mountGate(signedOut, false);
    act(() => browser.result.current.choosePreview());
    expect(browser.result.current.account).toMatchObject({ name: "Local preview", preview: true });
    const leave = vi.fn();
    act(() => browser.result.current.signOut(leave));
    expect(browser.result.current.account).toBeNull();
    expect(browser.logout).not.toHaveBeenCalled();
    expect(leave).toHaveBeenCalledOnce();

    const host = mountGate(signedOut, true);
    act(() => host.result.current.choosePreview());
    expect(host.result.current.account).toBeNull();
  });

  describe("what the page before the window started it again kept for a screen not shown yet", () => {
    afterEach(() => startKeptForTests(false));

    /** A page started again after an unsent message of the signed-in account was kept. */
    const restartedWithDraft = () => {
      kept().keep("messages.draft.7", "Half a thought");
      startKeptForTests(true);
    };

    it("stays for that account while it is signed in", () => {
      restartedWithDraft();
      mountGate(signedIn());
      expect(kept().take("messages.draft.7")).toBe("Half a thought");
    });

    // The next account signed in on this page must never find the account's drafts in its screens.
    it.each([
      ["when the account signs out", (gate: ReturnType<typeof mountGate>) => act(() => gate.result.current.signOut(vi.fn())), true],
      ["when the site ends the session", () => undefined, true],
      ["when the page comes back with no account signed in", () => undefined, false],
    ])("is forgotten %s", (_, leave, before) => {
      restartedWithDraft();
      const gate = mountGate(before ? signedIn() : { ...signedOut, status: "signing-in" });
      leave(gate);
      gate.moveTo(signedOut);
      expect(kept().take("messages.draft.7")).toBeUndefined();
    });
  });
});
