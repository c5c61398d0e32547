import type { FlowEvent, SiteLayer } from "../site/call";
import type { SiteCommands } from "../site/commands";
import type { SessionStoreImpl } from "../site/session";

export type GithubOutcome =
  | { status: "completed"; signedIn: boolean }
  | { status: "failed"; code?: string }
  | { status: "cancelled" };

const CANCEL_CHECK_MS = 250;

/**
 * Opens the site's GitHub sign-in window and waits until it ends. A completed flow refreshes the
 * session, so every screen learns about the new user. A window that cannot be opened throws.
 */
export async function githubSignIn(
  services: { site: Pick<SiteCommands, "siteFlowOpen">; siteLayer: Pick<SiteLayer, "onSiteFlow">; session: SessionStoreImpl },
  options: { cancelled: () => boolean; onBlocked?: (host: string) => void },
): Promise<GithubOutcome> {
  const queued: FlowEvent[] = [];
  let flowId: string | null = null;
  let settle: (event: FlowEvent | "cancelled") => void = () => {};
  const ended = new Promise<FlowEvent | "cancelled">((resolve) => (settle = resolve));
  const onEvent = (event: FlowEvent) => {
    if (event.id !== flowId) return;
    if (event.status === "blocked") options.onBlocked?.(event.host ?? "");
    else settle(event);
  };
  // Subscribe before opening: events that arrive before the flow id is known are replayed.
  const stop = services.siteLayer.onSiteFlow((event) => (flowId === null ? queued.push(event) : onEvent(event)));
  const poll = window.setInterval(() => options.cancelled() && settle("cancelled"), CANCEL_CHECK_MS);
  try {
    flowId = await services.site.siteFlowOpen({ kind: "signIn", provider: "github" });
    for (const event of queued.splice(0)) onEvent(event);
    const outcome = await ended;
    if (outcome === "cancelled" || outcome.status === "cancelled" || outcome.status === "closed") return { status: "cancelled" };
    if (outcome.status === "failed") return { status: "failed", code: outcome.code };
    await services.session.refresh();
    return { status: "completed", signedIn: services.session.snapshot().user !== null };
  } finally {
    window.clearInterval(poll);
    stop();
  }
}
