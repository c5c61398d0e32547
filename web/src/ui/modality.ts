/** Whether the last user input was a key press or a pointer press: keyboard-visible focus follows it. */
let lastInput: "keyboard" | "pointer" = "pointer";

if (typeof document !== "undefined") {
  document.addEventListener("keydown", () => (lastInput = "keyboard"), true);
  document.addEventListener("pointerdown", () => (lastInput = "pointer"), true);
  document.addEventListener("mousedown", () => (lastInput = "pointer"), true);
}

export function focusIsKeyboardVisible(): boolean {
  return lastInput === "keyboard";
}
