import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import bootScript from "../../public/theme-boot.js?raw";
import { applyTheme, parsePreference, readPreference, resolveTheme } from "./theme";

type Listener = (event: { matches: boolean }) => void;

function fakeMedia(dark: boolean) {
  const listeners: Listener[] = [];
  const media = {
    matches: dark,
    addEventListener: (_: string, listener: Listener) => listeners.push(listener),
    removeEventListener: vi.fn(),
  };
  vi.stubGlobal("matchMedia", vi.fn(() => media));
  return {
    flip(next: boolean) {
      media.matches = next;
      listeners.forEach((listener) => listener({ matches: next }));
    },
  };
}

const runBoot = () => new Function(bootScript)();

beforeEach(() => {
  const root = document.documentElement;
  root.removeAttribute("data-theme");
  root.removeAttribute("style");
  document.head.innerHTML = '<meta name="theme-color" content="#F7F3EC">';
});
afterEach(() => localStorage.clear());

describe("preference", () => {
  test.each([
    ["Dark", "system"],
    ["auto", "system"],
    ["dark", "dark"],
    ["light", "light"],
    [null, "system"],
  ])("stored %s reads %s", (stored, expected) => {
    expect(parsePreference(stored)).toBe(expected);
    if (stored !== null) localStorage.setItem("quv-theme", stored);
    expect(readPreference()).toBe(expected);
  });

  test("system follows the system scheme; an explicit preference does not", () => {
    expect(resolveTheme("system", "dark")).toBe("dark");
    expect(resolveTheme("light", "dark")).toBe("light");
  });
});

describe("theme boot script", () => {
  test("with 'system' it paints the system theme and repaints on a system switch", () => {
    const media = fakeMedia(false);
    runBoot();
    const root = document.documentElement;
    expect(root.dataset.theme).toBe("light");
    expect(root.style.backgroundColor).toBe("rgb(247, 243, 236)");
    media.flip(true);
    expect(root.dataset.theme).toBe("dark");
    expect(root.style.colorScheme).toBe("dark");
    expect(document.querySelector('meta[name="theme-color"]')!.getAttribute("content")).toBe("#070709");
  });

  test("with 'light' a system switch to dark changes nothing", () => {
    localStorage.setItem("quv-theme", "light");
    const media = fakeMedia(false);
    runBoot();
    media.flip(true);
    expect(document.documentElement.dataset.theme).toBe("light");
  });
});

describe("theme module", () => {
  test("switching themes marks the change so colours do not animate", () => {
    const root = document.documentElement;
    const seen: boolean[] = [];
    const spy = vi.spyOn(window, "getComputedStyle").mockImplementation((element) => {
      seen.push(root.classList.contains("sys-theme-switching"));
      return { color: "" } as CSSStyleDeclaration & typeof element;
    });
    applyTheme("light");
    applyTheme("dark");
    spy.mockRestore();
    expect(seen).toEqual([true]);
    expect(root.classList.contains("sys-theme-switching")).toBe(false);
    expect(root.dataset.theme).toBe("dark");
    expect(root.style.backgroundColor).toBe("rgb(7, 7, 9)");
  });

  test("the same theme with a background set does nothing", () => {
    applyTheme("dark");
    const root = document.documentElement;
    root.style.colorScheme = "marker";
    applyTheme("dark");
    expect(root.style.colorScheme).toBe("marker");
  });
});
