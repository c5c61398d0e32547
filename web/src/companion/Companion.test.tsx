import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { installStubCanvas } from "../test/stubCanvas";
import { Companion } from "./Companion";
import { TYPING_QUIET_MS } from "../landing/typingHold";
import { gridIndex } from "../ui/rovingKeys";

beforeEach(() => {
  installStubCanvas();
  window.localStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
  document.querySelectorAll("dialog").forEach((dialog) => dialog.remove());
});

const wrapper = () => document.querySelector<HTMLElement>(".companion");

describe("companion", () => {
  test.each([
    { stored: null, shown: true, meta: "Claude" },
    { stored: "gemini", shown: true, meta: "Claude" },
    { stored: "codex", shown: true, meta: "Codex" },
    { stored: "", shown: false, meta: "Off" },
  ])("stored figure $stored: shown $shown, menu says $meta", async ({ stored, shown, meta }) => {
    if (stored !== null) window.localStorage.setItem("quv.buddy", stored);
    render(<Companion view="library" cheers={0} />);
    expect(wrapper() !== null).toBe(shown);
    if (shown) expect(wrapper()).toHaveAttribute("aria-hidden", "true");
    act(() => {
      window.dispatchEvent(new CustomEvent("quv:companion-menu", { detail: { returnTo: null } }));
    });
    expect(await screen.findByRole("dialog", { name: "Companion" })).toHaveTextContent(meta);
  });

  // On the fake clock, so that "within 300 ms" holds however loaded the machine is.
  test("an open dialog hides the figure within 300 ms; closing it brings it back", () => {
    vi.useFakeTimers();
    try {
      render(<Companion view="library" cheers={0} />);
      expect(wrapper()?.hidden).toBe(false);
      const dialog = document.createElement("dialog");
      dialog.setAttribute("open", "");
      document.body.append(dialog);
      act(() => vi.advanceTimersByTime(300));
      expect(wrapper()?.hidden).toBe(true);
      dialog.remove();
      act(() => vi.advanceTimersByTime(300));
      expect(wrapper()?.hidden).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  test("the splash hides the figure", () => {
    vi.useFakeTimers();
    try {
      document.documentElement.dataset.boot = "in";
      render(<Companion view="library" cheers={0} />);
      expect(wrapper()?.hidden).toBe(true);
      delete document.documentElement.dataset.boot;
      act(() => vi.advanceTimersByTime(300));
      expect(wrapper()?.hidden).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  // Every step of the figure places its canvas, so an emptied transform that stays empty means no step ran.
  test("keys hold the figure still until the page has been quiet for a while", () => {
    vi.useFakeTimers();
    const field = document.body.appendChild(document.createElement("input"));
    try {
      render(<Companion view="library" cheers={0} />);
      const canvas = document.querySelector<HTMLCanvasElement>(".companion-canvas")!;
      const stepped = () => {
        const moved = canvas.style.transform !== "";
        canvas.style.transform = "";
        return moved;
      };
      act(() => vi.advanceTimersByTime(300));
      expect(stepped()).toBe(true);
      for (let key = 0; key < 5; key++) {
        fireEvent.keyDown(field, { key: "a" });
        act(() => vi.advanceTimersByTime(TYPING_QUIET_MS - 100));
        expect(stepped()).toBe(false);
      }
      act(() => vi.advanceTimersByTime(400));
      expect(stepped()).toBe(true);
    } finally {
      field.remove();
      vi.useRealTimers();
    }
  });

  test("the menu opens from its opener, turns the companion off and returns the focus", async () => {
    const changes: unknown[] = [];
    window.addEventListener("quv:companion-change", (event) => changes.push((event as CustomEvent).detail));
    const opener = document.createElement("button");
    opener.textContent = "Choose figure";
    document.body.append(opener);
    render(<Companion view="settings" cheers={0} />);
    act(() => {
      window.dispatchEvent(new CustomEvent("quv:companion-menu", { detail: { returnTo: opener } }));
    });
    const menu = await screen.findByRole("dialog", { name: "Companion" });
    expect(menu).toContainElement(document.activeElement as HTMLElement);
    fireEvent.click(screen.getByRole("button", { name: "Turn the companion off" }));
    expect(window.localStorage.getItem("quv.buddy")).toBe("");
    expect(changes).toEqual([null]);
    expect(wrapper()).toBeNull();
    fireEvent.keyDown(menu, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Companion" })).toBeNull();
    expect(opener).toHaveFocus();
    opener.remove();
  });

  test("choosing a figure and a size stores them", async () => {
    render(<Companion view="library" cheers={0} />);
    act(() => {
      window.dispatchEvent(new CustomEvent("quv:companion-menu", { detail: {} }));
    });
    await screen.findByRole("dialog", { name: "Companion" });
    fireEvent.click(screen.getByRole("button", { name: "OpenCode" }));
    fireEvent.click(screen.getByRole("button", { name: "2×" }));
    expect(window.localStorage.getItem("quv.buddy")).toBe("opencode");
    expect(window.localStorage.getItem("quv.buddy.scale")).toBe("2");
    expect(screen.getByRole("button", { name: "OpenCode" })).toHaveAttribute("aria-pressed", "true");
  });

  test("the picker's arrow keys move through the figures without wrapping", async () => {
    render(<Companion view="library" cheers={0} />);
    act(() => {
      window.dispatchEvent(new CustomEvent("quv:companion-menu", { detail: {} }));
    });
    await screen.findByRole("dialog", { name: "Companion" });
    const claude = screen.getByRole("button", { name: "Claude" });
    claude.focus();
    fireEvent.keyDown(claude, { key: "ArrowRight" });
    expect(screen.getByRole("button", { name: "Codex" })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: "End" });
    expect(screen.getByRole("button", { name: "Antigravity" })).toHaveFocus();
    fireEvent.keyDown(document.activeElement!, { key: "ArrowRight" });
    expect(screen.getByRole("button", { name: "Antigravity" })).toHaveFocus();
  });

  test("\"quv:pet\" shows a line in the bubble", () => {
    render(<Companion view="library" cheers={0} />);
    act(() => {
      window.dispatchEvent(new CustomEvent("quv:pet", { detail: { say: "Hello there" } }));
    });
    expect(document.querySelector(".companion-bubble")).toHaveTextContent("Hello there");
  });
});

describe("grid keys", () => {
  test.each([
    ["ArrowRight", 0, 1],
    ["ArrowLeft", 0, 0],
    ["ArrowDown", 2, 8],
    ["ArrowDown", 8, 8],
    ["ArrowUp", 7, 1],
    ["Home", 5, 0],
    ["End", 0, 9],
    ["Tab", 3, null],
  ])("%s from %i in ten figures goes to %s", (key, from, to) => {
    expect(gridIndex(key as string, from as number, 10, 6)).toBe(to);
  });
});
