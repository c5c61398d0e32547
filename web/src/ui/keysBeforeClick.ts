type TextControl = HTMLInputElement | HTMLTextAreaElement;

const TEXT_INPUTS = new Set(["text", "email", "password", "search", "url", "tel"]);

function textControl(element: EventTarget | null): TextControl | null {
  if (element instanceof HTMLTextAreaElement) return element;
  return element instanceof HTMLInputElement && TEXT_INPUTS.has(element.type) ? element : null;
}

/** A key that types one character, without a shortcut's modifier or an input method's composition. */
function typesCharacter(event: KeyboardEvent): boolean {
  return [...event.key].length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !event.isComposing;
}

/** Puts the text at the control's caret (at its end where the type keeps no caret, as e-mail does), as typing there would. */
function typeInto(control: TextControl, text: string): void {
  const { value, selectionStart, selectionEnd } = control;
  const start = selectionStart ?? value.length;
  const end = selectionEnd ?? value.length;
  if (control.maxLength >= 0 && value.length - (end - start) + text.length > control.maxLength) return;
  // The prototype's setter, not the element's own: React compares what it last set with the value
  // and reports the change to the field's onChange only when they differ.
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(control), "value")?.set?.call(control, value.slice(0, start) + text + value.slice(end));
  if (selectionStart !== null) control.setSelectionRange(start + text.length, start + text.length);
  control.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: text }));
}

/**
 * Keys typed before a click stay in the text field they were typed into, when the click moves the
 * focus to another field of the element this is the ref of (`ref={keepKeysBeforeClick}`).
 *
 * WebKit hands the page one key at a time and a click on a queue of its own: on a busy machine a
 * press on the next field can reach the page before keys typed ahead of it, and those keys would
 * land in the field the press just focused. Every event carries the time of the input that made it
 * (WebKitGTK stamps the DOM event with the platform event's time, whenever the page gets it), so a
 * key stamped before the press is put into the field that had the focus at the press instead.
 */
export function keepKeysBeforeClick(root: HTMLElement | null): (() => void) | undefined {
  if (!root) return undefined;
  let press: { at: number; field: TextControl } | null = null;
  const onPress = (event: PointerEvent) => {
    const field = textControl(document.activeElement);
    press = field && root.contains(field) ? { at: event.timeStamp, field } : null;
  };
  const onKey = (event: KeyboardEvent) => {
    if (!press) return;
    if (event.timeStamp >= press.at) {
      press = null;
      return;
    }
    const target = textControl(event.target);
    if (!target || target === press.field || !press.field.isConnected || !typesCharacter(event)) return;
    event.preventDefault();
    typeInto(press.field, event.key);
  };
  root.addEventListener("pointerdown", onPress, true);
  root.addEventListener("keydown", onKey, true);
  return () => {
    root.removeEventListener("pointerdown", onPress, true);
    root.removeEventListener("keydown", onKey, true);
  };
}
