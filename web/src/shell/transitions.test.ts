import { afterEach, expect, test, vi } from "vitest";
import { runTransition } from "./transitions";

type Doc = { startViewTransition?: unknown };
type Listener = (reason: unknown) => void;
// The test runner's own process, where a promise rejected and never handled is reported.
const node = (globalThis as unknown as { process: { on(event: string, listener: Listener): void; off(event: string, listener: Listener): void } }).process;

afterEach(() => {
  delete (document as unknown as Doc).startViewTransition;
  delete (document as unknown as { elementFromPoint?: unknown }).elementFromPoint;
  vi.restoreAllMocks();
});

test("a skipped view transition still runs the change and leaves no promise rejected unhandled", async () => {
  const unhandled: unknown[] = [];
  const onUnhandled = (reason: unknown) => unhandled.push(reason);
  node.on("unhandledRejection", onUnhandled);
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  (document as unknown as Doc).startViewTransition = ({ update }: { update: () => void }) => {
    const skipped = () => Promise.reject(new DOMException("Skipped ViewTransition due to skipTransition() call", "AbortError"));
    // As a browser does when the transition is skipped before its snapshot: the change runs, the promises reject.
    queueMicrotask(update);
    return { skipTransition: () => undefined, finished: Promise.resolve(), ready: skipped(), updateCallbackDone: skipped() };
  };
  const change = vi.fn();
  runTransition(["page"], change, false);
  await new Promise((resolve) => setTimeout(resolve, 20));
  node.off("unhandledRejection", onUnhandled);
  expect(change).toHaveBeenCalledTimes(1);
  expect(unhandled).toEqual([]);
});

// A transition that runs until skipped, over a page with one button: the engine hits the root for
// every press while it runs, and the button once it is gone.
function transitionOverAButton() {
  const button = document.createElement("button");
  document.body.append(button);
  const skip = vi.fn();
  let running = false;
  let skipped = () => undefined as void;
  let finished = Promise.resolve();
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  (document as unknown as Doc).startViewTransition = ({ update }: { update: () => void }) => {
    running = true;
    update();
    finished = new Promise<void>((resolve) => (skipped = resolve));
    return {
      skipTransition: () => {
        skip();
        running = false;
        skipped();
      },
      finished,
      ready: Promise.resolve(),
      updateCallbackDone: Promise.resolve(),
    };
  };
  (document as unknown as { elementFromPoint: (x: number, y: number) => Element | null }).elementFromPoint = () =>
    running ? document.documentElement : button;
  // What the page's own listeners, below the window, heard: each event's type and target.
  const heard: string[] = [];
  const hear = (event: Event) => heard.push(`${event.type} ${(event.target as Element).tagName.toLowerCase()}`);
  for (const type of ["pointerdown", "mousedown", "pointerup", "mouseup", "click"]) document.addEventListener(type, hear, true);
  const done = () => {
    for (const type of ["pointerdown", "mousedown", "pointerup", "mouseup", "click"]) document.removeEventListener(type, hear, true);
    button.remove();
  };
  // A person's click: the press where the engine hits now, the release and the click as it sends them.
  const click = () => {
    const hit = () => document.elementFromPoint(0, 0)!;
    const pressedOn = hit();
    pressedOn.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true, composed: true }));
    pressedOn.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true, composed: true }));
    const releasedOn = hit();
    releasedOn.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, cancelable: true, composed: true }));
    releasedOn.dispatchEvent(new MouseEvent("mouseup", { bubbles: true, cancelable: true, composed: true }));
    (pressedOn === releasedOn ? pressedOn : document.documentElement).dispatchEvent(
      new MouseEvent("click", { bubbles: true, cancelable: true, composed: true }),
    );
  };
  return { button, skip, heard, click, done, ended: () => finished };
}

test("a press while a transition runs ends it and reaches the control under it, with one click and the focus", () => {
  const page = transitionOverAButton();
  runTransition(["tab-forward"], () => undefined, false);
  page.click();
  expect(page.skip).toHaveBeenCalledTimes(1);
  expect(page.heard).toEqual(["pointerdown button", "mousedown button", "pointerup button", "mouseup button", "click button"]);
  expect(document.activeElement).toBe(page.button);
  page.done();
});

test("once the transition is over, a press goes where the engine sends it", async () => {
  const page = transitionOverAButton();
  runTransition(["tab-forward"], () => undefined, false);
  page.click();
  (document.activeElement as HTMLElement).blur();
  await page.ended();
  // Hit now as at rest: the root's own press is left alone, and nothing is skipped again.
  (document as unknown as { elementFromPoint: () => Element }).elementFromPoint = () => document.documentElement;
  page.heard.length = 0;
  page.click();
  page.done();
  expect(page.skip).toHaveBeenCalledTimes(1);
  expect(page.heard).toEqual(["pointerdown html", "mousedown html", "pointerup html", "mouseup html", "click html"]);
});
