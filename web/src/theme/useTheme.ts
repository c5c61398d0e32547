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
 */
export function useTheme(workspaceTheme: ThemePreference | undefined) {
  const [system, setSystem] = useState<EffectiveTheme>(() => systemTheme());
  const [storedTheme, setStoredTheme] = useState<ThemePreference>(() => readPreference());
  const preference = workspaceTheme ?? storedTheme;
  const effective = resolveTheme(preference, system);

  useEffect(() => subscribeSystemTheme(setSystem), []);
  useEffect(() => {
    writePreference(preference);
    // The landing goes on from the theme the workspace last had.
    setStoredTheme(preference);
    applyTheme(effective);
  }, [preference, effective]);

  /** Switches the theme kept on this device, as the landing's button does. */
  const toggleStored = () => {
    const next = effective === "dark" ? "light" : "dark";
    writePreference(next);
    setStoredTheme(next);
  };

  return { effective, toggleStored };
}
