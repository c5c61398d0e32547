/**
 * The page's side of the desktop host's IPC bridge (GTK + WebKitGTK).
 *
 * Contract with the host:
 * - The host registers a script message handler with reply named "quv". The page posts
 *   `{name, args}` to `window.webkit.messageHandlers.quv`; the promise resolves with
 *   `{ok: true, value}` or `{ok: false, error}` and the page rejects with `error` unchanged
 *   (an error text for local commands, a `SiteError` object for site commands).
 * - Events reach the page as a DOM event "quv:host-event" on `window` whose `detail` is
 *   `{event, payload}`; the host sends it by evaluating
 *   `window.dispatchEvent(new CustomEvent("quv:host-event", {detail: {...}}))`.
 * - A call may carry a `ticket`, the page's own name for it. For an install the window keeps it
 *   with the call: should the page's process end before the answer, the window hands the answer
 *   to the page it starts in its place under that ticket.
 * - The presence of the handler is the host marker: outside the host there is no bridge and
 *   the page runs as the browser preview.
 */

export const HOST_EVENT = "quv:host-event";
const HANDLER = "quv";

type ReplyHandler = { postMessage(message: unknown): Promise<unknown> | unknown };

export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>, ticket?: string): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

type HostWindow = Window & { webkit?: { messageHandlers?: Record<string, ReplyHandler | undefined> } };

function unwrap(reply: unknown): unknown {
  if (reply && typeof reply === "object" && "ok" in reply) {
    const r = reply as { ok: unknown; value?: unknown; error?: unknown };
    if (r.ok === true) return r.value ?? null;
    if (r.ok === false) throw r.error;
  }
  throw "The desktop host sent an answer the app could not read.";
}

let waiting = 0;

/** How many calls to the host wait for their answer: what each answers may still change what the page shows. */
export function callsAwaitingAnswer(): number {
  return waiting;
}

export function bridgeFromHandler(handler: ReplyHandler, target: EventTarget = window): HostBridge {
  return {
    async invoke(name, args = {}, ticket) {
      waiting += 1;
      try {
        return unwrap(await handler.postMessage(ticket === undefined ? { name, args } : { name, args, ticket }));
      } finally {
        waiting -= 1;
      }
    },
    async listen(event, handler) {
      const onEvent = (e: Event) => {
        const detail = (e as CustomEvent<{ event?: unknown; payload?: unknown }>).detail;
        if (detail && detail.event === event) handler(detail.payload);
      };
      target.addEventListener(HOST_EVENT, onEvent);
      return () => target.removeEventListener(HOST_EVENT, onEvent);
    },
  };
}

export function detectHost(win: Window = window): HostBridge | null {
  const handler = (win as HostWindow).webkit?.messageHandlers?.[HANDLER];
  return handler && typeof handler.postMessage === "function" ? bridgeFromHandler(handler, win) : null;
}

/** Fixed for the life of the page. */
export const host: HostBridge | null = typeof window === "undefined" ? null : detectHost();

export function isMacUserAgent(userAgent: string): boolean {
  return /Macintosh|Mac OS X/.test(userAgent) && !/iPhone|iPad|iPod/.test(userAgent);
}
