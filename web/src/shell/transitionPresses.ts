/**
 * Presses made while a view transition runs. The transition's pictures cover the page, and the engine
 * hits the document's root for every press on them: a tab clicked right after a view change would do
 * nothing (`pointer-events: none` on the pictures changes nothing in WebKitGTK). The first such press
 * ends the transition and goes to the element under it, as at rest, with its mousedown, the focus it
 * gives and its click, each once; the release already finds that element by itself. Keys never meet
 * this: they go to the focus, which the transition leaves where it is.
 *
 * Only the press, its mousedown and its click are sent on: a right press ends the transition too,
 * but the context menu it opens is the root's.
 */
export function sendPressesThroughTransitions(running: () => { skipTransition(): void } | null): void {
  const root = () => document.documentElement;
  // The element that took the press the root got, until its click.
  let pressed: Element | null = null;
  // The root's event goes no further, and its copy goes to `target`; whether no listener refused the copy.
  const redirect = (event: MouseEvent, target: Element) => {
    event.stopImmediatePropagation();
    return target.dispatchEvent(new (event.constructor as typeof MouseEvent)(event.type, event));
  };

  window.addEventListener(
    "pointerdown",
    (event) => {
      pressed = null;
      const transition = running();
      if (!transition || event.target !== root()) return;
      transition.skipTransition();
      const under = document.elementFromPoint(event.clientX, event.clientY);
      if (!under || under === root()) return;
      redirect(event, under);
      pressed = under;
    },
    true,
  );
  window.addEventListener(
    "mousedown",
    (event) => {
      if (!pressed || event.target !== root()) return;
      // The root's own would take the focus from the control: the copy gives it as the control's own would.
      event.preventDefault();
      if (redirect(event, pressed)) focusAsAPressDoes(pressed);
    },
    true,
  );
  window.addEventListener(
    "click",
    (event) => {
      const from = pressed;
      pressed = null;
      if (!from || event.target !== root()) return;
      // A click goes where the press and the release have in common, as the engine sends it at rest.
      const target = commonAncestor(from, document.elementFromPoint(event.clientX, event.clientY));
      if (target) redirect(event, target);
    },
    true,
  );
}

const FOCUSABLE = "a[href], button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), summary, [tabindex], [contenteditable]:not([contenteditable='false'])";

/** A press gives the focus to the nearest element that takes it, or takes it from where it was. */
function focusAsAPressDoes(pressed: Element): void {
  const focusable = pressed.closest<HTMLElement>(FOCUSABLE);
  if (focusable) focusable.focus({ preventScroll: true });
  else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
}

function commonAncestor(first: Element, second: Element | null): Element | null {
  for (let node: Element | null = first; node; node = node.parentElement) if (second && node.contains(second)) return node;
  return null;
}
