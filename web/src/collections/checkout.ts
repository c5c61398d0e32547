import type { TextPair } from "../i18n/language";
import type { FlowEvent } from "../site/call";
import { toSiteError, type SiteError } from "../site/errors";
import type { Credits, Me } from "../site/models";
import { balanceKey, type CheckoutItem } from "./plans";

/** The text stays a pair so that the panel follows a language switch made after the window closed. */
export type Outcome = { tone: "success" | "warning" | "danger" | "info"; paid: boolean; text: TextPair };

export type CheckoutPhase =
  | { phase: "idle" }
  | { phase: "starting"; item: CheckoutItem }
  | { phase: "open"; item: CheckoutItem }
  | { phase: "error"; item: CheckoutItem; error: SiteError }
  | { phase: "ended"; item: CheckoutItem; outcome: Outcome; checking: boolean; balance: number | null; changed: boolean };

export const EXTRA_REFRESHES = 6;
export const REFRESH_PAUSE_MS = 3000;

function pair(en: string, tr: string): TextPair {
  return { en, tr };
}

export function outcomeOf(event: Pick<FlowEvent, "status" | "host">): Outcome {
  switch (event.status) {
    case "completed":
      return { tone: "success", paid: true, text: pair("Payment received. Your balance updates in a few seconds.", "Ödeme alındı. Bakiyen birkaç saniye içinde güncellenir.") };
    case "blocked":
      return {
        tone: "warning",
        paid: false,
        text: event.host
          ? pair(
              `The payment step tried to open ${event.host}, which the checkout window does not allow. Try another payment method.`,
              `Ödeme adımı ${event.host} adresini açmak istedi; ödeme penceresi buna izin vermez. Başka bir ödeme yöntemi dene.`,
            )
          : pair(
              "The payment step tried to open a page the checkout window does not allow. Try another payment method.",
              "Ödeme adımı, ödeme penceresinin izin vermediği bir sayfa açmak istedi. Başka bir ödeme yöntemi dene.",
            ),
      };
    case "failed":
      return {
        tone: "danger",
        paid: false,
        text: pair(
          "The checkout stopped with an error. If a payment went through, your balance updates when it clears.",
          "Ödeme bir hatayla durdu. Bir ödeme geçtiyse bakiyen ödeme onaylanınca güncellenir.",
        ),
      };
    default:
      return { tone: "info", paid: false, text: pair("Payment window closed. Your balance updates when the payment clears.", "Ödeme penceresi kapandı. Bakiyen ödeme onaylanınca güncellenir.") };
  }
}

export type CheckoutDeps = {
  start: (item: CheckoutItem) => Promise<string>;
  close: () => Promise<unknown>;
  /** Reads the account again; answers the snapshot, or nothing on failure. */
  refresh: () => Promise<Me | null>;
  credits: () => Credits | undefined;
  onFlow: (listener: (event: FlowEvent) => void) => () => void;
  wait: (ms: number) => Promise<void>;
};

/**
 * One checkout at a time in the site window. Results arrive as "site-flow" events, possibly before the
 * start call answers, so results for unknown ids are kept aside until their id is known.
 */
export class CheckoutFlow {
  private state: CheckoutPhase = { phase: "idle" };
  private flowId: string | null = null;
  private waiting = new Map<string, FlowEvent>();
  private remembered = "";
  private shown = false;
  private stopListening: (() => void) | null = null;

  constructor(
    private readonly deps: CheckoutDeps,
    private readonly onChange: (phase: CheckoutPhase) => void,
  ) {}

  phase(): CheckoutPhase {
    return this.state;
  }

  attach(): void {
    if (this.shown) return;
    this.shown = true;
    this.stopListening = this.deps.onFlow((event) => this.receive(event));
  }

  detach(): void {
    this.shown = false;
    this.stopListening?.();
    this.stopListening = null;
    this.waiting.clear();
  }

  private set(next: CheckoutPhase): void {
    if (!this.shown) return;
    this.state = next;
    this.onChange(next);
  }

  private receive(event: FlowEvent): void {
    if (event.flow !== "checkout") return;
    if (this.flowId !== null && event.id === this.flowId) void this.handle(event);
    else this.waiting.set(event.id, event);
  }

  async start(item: CheckoutItem): Promise<void> {
    if (this.state.phase === "starting" || this.state.phase === "open") return;
    this.remembered = balanceKey(this.deps.credits());
    this.set({ phase: "starting", item });
    let id: string;
    try {
      id = await this.deps.start(item);
    } catch (failure) {
      this.set({ phase: "error", item, error: toSiteError(failure) });
      return;
    }
    if (!this.shown) return;
    this.flowId = id;
    this.set({ phase: "open", item });
    const early = this.waiting.get(id);
    if (early) {
      this.waiting.delete(id);
      await this.handle(early);
    }
  }

  private async handle(event: FlowEvent): Promise<void> {
    const current = this.state;
    if (current.phase !== "open" && current.phase !== "starting") return;
    const item = current.item;
    this.flowId = null;
    const outcome = outcomeOf(event);
    this.set({ phase: "ended", item, outcome, checking: true, balance: null, changed: false });
    let me = await this.deps.refresh();
    let extra = 0;
    while (outcome.paid && extra < EXTRA_REFRESHES && this.shown && balanceKey(me?.credits ?? this.deps.credits()) === this.remembered) {
      await this.deps.wait(REFRESH_PAUSE_MS);
      if (!this.shown) return;
      me = await this.deps.refresh();
      extra += 1;
    }
    if (!this.shown) return;
    const credits = me?.credits ?? this.deps.credits();
    const total = typeof credits?.total === "number" ? credits.total : null;
    this.set({ phase: "ended", item, outcome, checking: false, balance: total, changed: balanceKey(credits) !== this.remembered });
  }

  async closeWindow(): Promise<void> {
    try {
      await this.deps.close();
    } catch {
      // The window may already be gone.
    }
  }

  dismiss(): void {
    this.set({ phase: "idle" });
  }
}
