export type ThemePreference = "system" | "light" | "dark";
export type EffectiveTheme = "light" | "dark";

const KEY = "quv-theme";
export const SURFACE: Record<EffectiveTheme, string> = { light: "#F7F3EC", dark: "#070709" };
const DARK_QUERY = "(prefers-color-scheme: dark)";

export function parsePreference(value: unknown): ThemePreference {
  return value === "light" || value === "dark" ? value : "system";
}

export function readPreference(): ThemePreference {
  try {
    return parsePreference(window.localStorage.getItem(KEY));
  } catch {
    return "system";
  }
}

export function writePreference(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(KEY, preference);
  } catch {
    // The theme still applies for this session.
  }
}

export function systemTheme(): EffectiveTheme {
  try {
    return window.matchMedia?.(DARK_QUERY).matches ? "dark" : "light";
  } catch {
    return "light";
  }
}

export function resolveTheme(preference: ThemePreference, system: EffectiveTheme): EffectiveTheme {
  return preference === "system" ? system : preference;
}

export function applyTheme(theme: EffectiveTheme): void {
  const root = document.documentElement;
  const previous = root.getAttribute("data-theme");
  if (previous === theme && root.style.backgroundColor) return;
  const switching = previous !== null && previous !== theme;
  if (switching) root.classList.add("sys-theme-switching");
  root.setAttribute("data-theme", theme);
  root.style.colorScheme = theme;
  root.style.backgroundColor = SURFACE[theme];
  document.querySelector('meta[name="theme-color"]')?.setAttribute("content", SURFACE[theme]);
  if (switching) {
    // Reading a style forces the new colours to render before transitions come back.
    void window.getComputedStyle(root).color;
    root.classList.remove("sys-theme-switching");
  }
}

export function subscribeSystemTheme(listener: (theme: EffectiveTheme) => void): () => void {
  let media: MediaQueryList | undefined;
  try {
    media = window.matchMedia?.(DARK_QUERY);
  } catch {
    media = undefined;
  }
  if (!media) return () => {};
  const onChange = (event: MediaQueryListEvent) => listener(event.matches ? "dark" : "light");
  media.addEventListener("change", onChange);
  return () => media?.removeEventListener("change", onChange);
}

/** For components that draw with theme colours. */
export function subscribeDataTheme(listener: (theme: string | null) => void): () => void {
  const root = document.documentElement;
  const observer = new MutationObserver(() => listener(root.getAttribute("data-theme")));
  observer.observe(root, { attributes: true, attributeFilter: ["data-theme"] });
  return () => observer.disconnect();
}
