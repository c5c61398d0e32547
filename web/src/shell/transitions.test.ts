import { afterEach, expect, test, vi } from "vitest";
import { runTransition } from "./transitions";

type Doc = { startViewTransition?: unknown };
type Listener = (reason: unknown) => void;
// The test runner's own process, where a promise rejected and never handled is reported.
const node = (globalThis as unknown as { process: { on(event: string, listener: Listener): void; off(event: string, listener: Listener): void } }).process;

afterEach(() => {
  delete (document as unknown as Doc).startViewTransition;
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
