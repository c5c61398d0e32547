/** Whether the page runs on macOS, by the user agent (iPhone, iPad and iPod are not macOS). */
export function isMacPlatform(userAgent: string = navigator.userAgent): boolean {
  return /Macintosh|Mac OS X/.test(userAgent) && !/iPhone|iPad|iPod/.test(userAgent);
}

/** A command-key shortcut as shown to the user: "⌘K" on macOS, "Ctrl K" elsewhere. */
export function commandShortcut(key: string, mac = isMacPlatform()): string {
  return mac ? `⌘${key}` : `Ctrl ${key}`;
}

/** The same shortcut as declared for assistive technology. */
export function commandShortcutAria(key: string, mac = isMacPlatform()): string {
  return `${mac ? "Meta" : "Control"}+${key}`;
}

export function submitShortcut(mac = isMacPlatform()): string {
  return mac ? "⌘ Return" : "Ctrl+Enter";
}

export function copyShortcut(mac = isMacPlatform()): string {
  return mac ? "⌘C" : "Ctrl+C";
}

export function backShortcut(mac = isMacPlatform()): string {
  return mac ? "⌥←" : "Alt ←";
}
