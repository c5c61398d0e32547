import { useEffect, useState } from "react";
import {
  applyTheme,
  readPreference,
  resolveTheme,
  subscribeSystemTheme,
  systemTheme,
  writePreference,
  type EffectiveTheme,
  type ThemePreference,
} from "./theme";

/**
 * The theme in force, applied to the page: the workspace's saved choice while the workspace shows
 * (`workspaceTheme`), else the one kept on this device, resolved against the system's.
 *
 * A theme chosen on the landing is the user's choice as much as one chosen in the workspace: it is kept on
 * this device at once and handed to `saveChoice` (which saves it as the workspace's preference) as soon as
 * there is one, so that the workspace opens in it after the sign-in.
 */
export function useTheme(workspaceTheme: ThemePreference | undefined, saveChoice?: (theme: ThemePreference) => void) {
  const [system, setSystem] = useState<EffectiveTheme>(() => systemTheme());
  const [storedTheme, setStoredTheme] = useState<ThemePreference>(() => readPreference());
  // A landing choice the workspace has not been given yet (it may still be loading).
  const [unsaved, setUnsaved] = useState<ThemePreference | null>(null);
  const preference = workspaceTheme ?? storedTheme;
  const effective = resolveTheme(preference, system);

  useEffect(() => subscribeSystemTheme(setSystem), []);
  useEffect(() => {
    writePreference(preference);
    // The landing goes on from the theme the workspace last had.
    setStoredTheme(preference);
    applyTheme(effective);
  }, [preference, effective]);
  useEffect(() => {
    if (unsaved === null || !saveChoice) return;
    setUnsaved(null);
    saveChoice(unsaved);
  }, [unsaved, saveChoice]);

  /** Switches the theme from the landing's button: kept on this device, and saved for the workspace. */
  const toggleOnLanding = () => {
    const next = effective === "dark" ? "light" : "dark";
    writePreference(next);
    setStoredTheme(next);
    setUnsaved(next);
  };

  return { effective, toggleOnLanding };
}
