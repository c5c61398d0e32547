import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguageStore } from "../i18n/language";
import { ServicesProvider } from "../services";
import type { FlowEvent } from "../site/call";
import type { Credits, Me } from "../site/models";
import { ada, hostServices } from "../test/fakeServices";
import * as account from "../test/host-answers/account";
import { CheckoutFlow, EXTRA_REFRESHES, type CheckoutPhase } from "./checkout";
import { formatUsd, offerFrom, parsePrice } from "./plans";
import { forgetSiteConfig, PlansSection } from "./PlansSection";

describe("prices", () => {
  it.each([
    ["12,5 USD", 12.5, "$12.50"],
    ["$25", 25, "$25"],
    ["9.99 dollars", 9.99, "$9.99"],
    ["free", undefined, undefined],
  ])("reads %s", (text, amount, shown) => {
    expect(parsePrice(text)).toBe(amount);
    if (amount !== undefined) expect(formatUsd(amount)).toBe(shown);
  });

  it("sells the configured plans by rank and packs by credits, with built-in perks and notes", () => {
    const offer = offerFrom({
      plans: { max: { name: "Max", credits: 900, price: "$30", rank: 3 }, pro: { name: "Pro", credits: 300, price: "12,5 USD", rank: 2 }, team: { name: "Team", rank: 1 } },
      packs: { k700: { credits: 700, price: "$31" }, k100: { credits: 100, price: "$7" } },
    });
    expect(offer.plans.map((plan) => [plan.id, plan.usd, plan.credits])).toEqual([
      ["pro", 12.5, 300],
      ["max", 30, 900],
    ]);
    expect(offer.packs.map((pack) => [pack.id, pack.usd, pack.note.en])).toEqual([
      ["k100", 7, "Finish a bundle or two"],
      ["k700", 31, "For a busy month of work"],
    ]);
    expect(offer.lastKnown).toBe(false);
  });

  it.each([
    ["nothing configured", null, 3, 3, true],
    ["only the pro plan, with packs", { plans: { pro: { name: "Pro", credits: 300, price: "$12" } }, packs: { k100: { credits: 100, price: "$6" } } }, 1, 1, false],
    // A pack the site configures under an id of its own replaces all the built-in packs.
    ["a pack of the site's own id", { plans: { pro: { name: "Pro", credits: 300, price: "$12" } }, packs: { small: { credits: 50, price: "4.90" } } }, 1, 1, false],
    // Built-in pack prices are as stale as built-in plan prices.
    ["plans without packs", { plans: { pro: { name: "Pro", credits: 300, price: "$12" } } }, 1, 3, true],
  ])("%s", (_, config, plans, packs, lastKnown) => {
    const offer = offerFrom(config);
    expect([offer.plans.length, offer.packs.length, offer.lastKnown]).toEqual([plans, packs, lastKnown]);
  });
});

function flowHarness(initial: Credits) {
  let credits: Credits | undefined = initial;
  let listener: ((event: FlowEvent) => void) | null = null;
  let answerStart: ((id: string) => void) | null = null;
  const phases: CheckoutPhase[] = [];
  const refresh = vi.fn(async (): Promise<Me | null> => ({ user: ada, credits }));
  const flow = new CheckoutFlow(
    {
      start: () => new Promise<string>((resolve) => (answerStart = resolve)),
      close: async () => undefined,
      refresh,
      credits: () => credits,
      onFlow: (next) => {
        listener = next;
        return () => (listener = null);
      },
      wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    },
    (phase) => phases.push(phase),
  );
  flow.attach();
  return {
    flow,
    phases,
    refresh,
    emit: (event: FlowEvent) => listener?.(event),
    answer: (id: string) => answerStart?.(id),
    setCredits: (next: Credits) => (credits = next),
  };
}

describe("CheckoutFlow", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("handles a result that arrives before the start call answers", async () => {
    const h = flowHarness({ total: 10, plan: null });
    const started = h.flow.start({ pack: "k300" });
    h.setCredits({ total: 310, plan: null });
    h.emit({ id: "f1", flow: "checkout", status: "completed" });
    h.answer("f1");
    await vi.runAllTimersAsync();
    await started;
    expect(h.flow.phase()).toMatchObject({ phase: "ended", checking: false, balance: 310, changed: true });
    expect(h.refresh).toHaveBeenCalledTimes(1);
  });

  it("ignores a result for another flow id and other flows", async () => {
    const h = flowHarness({ total: 10, plan: null });
    const started = h.flow.start({ plan: "pro" });
    h.answer("f2");
    await started;
    h.emit({ id: "f-other", flow: "checkout", status: "completed" });
    h.emit({ id: "f2", flow: "signIn", status: "completed" });
    await vi.runAllTimersAsync();
    expect(h.flow.phase().phase).toBe("open");
    expect(h.refresh).not.toHaveBeenCalled();
  });

  it("refreshes six more times 3 s apart when the credits do not arrive, then says so", async () => {
    const h = flowHarness({ total: 10, plan: null });
    const started = h.flow.start({ pack: "k100" });
    h.answer("f3");
    await started;
    h.emit({ id: "f3", flow: "checkout", status: "completed" });
    await vi.advanceTimersByTimeAsync(0);
    expect(h.refresh).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2999);
    expect(h.refresh).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.refresh).toHaveBeenCalledTimes(2);
    await vi.runAllTimersAsync();
    expect(h.refresh).toHaveBeenCalledTimes(1 + EXTRA_REFRESHES);
    expect(h.flow.phase()).toMatchObject({ phase: "ended", checking: false, changed: false, balance: 10 });
  });

  it("does not poll after a result that is not a payment", async () => {
    const h = flowHarness({ total: 10, plan: null });
    const started = h.flow.start({ pack: "k100" });
    h.answer("f4");
    await started;
    h.emit({ id: "f4", flow: "checkout", status: "blocked" });
    await vi.runAllTimersAsync();
    expect(h.refresh).toHaveBeenCalledTimes(1);
    const phase = h.flow.phase();
    expect(phase.phase === "ended" && phase.outcome.text.en).toMatch(/a page the checkout window does not allow/);
  });

  it("stops when the view goes away", async () => {
    const h = flowHarness({ total: 10, plan: null });
    const started = h.flow.start({ pack: "k100" });
    h.answer("f5");
    await started;
    h.emit({ id: "f5", flow: "checkout", status: "completed" });
    await vi.advanceTimersByTimeAsync(0);
    h.flow.detach();
    await vi.runAllTimersAsync();
    expect(h.refresh).toHaveBeenCalledTimes(1);
  });
});

describe("PlansSection", () => {
  beforeEach(() => forgetSiteConfig());

  it("shows the gate instead of starting a checkout while signed out", async () => {
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: false, user: null }),
      site_me: () => ({ user: null }),
    });
    render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    await act(async () => undefined);
    fireEvent.click(screen.getByRole("button", { name: "Choose Pro" }));
    expect(await screen.findByText(/Sign in to buy credits or a plan\./)).toBeTruthy();
    expect(invoke).not.toHaveBeenCalledWith("site_checkout_start", expect.anything());
    expect(screen.getByText(/Prices shown are the last known ones\./)).toBeTruthy();
  });

  it("moves the pack choice with the arrows, wrapping round, and buys the chosen pack", async () => {
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 40, plan: "pro", monthly: 30, wallet: 10 } }),
      site_checkout_start: () => "flow-1",
    });
    render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    expect(await screen.findByText(/Pro plan · 30 credits monthly, 10 credits extra/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Current plan" })).toHaveProperty("disabled", true);
    const middle = screen.getByRole("radio", { checked: true });
    expect(middle.textContent).toContain("300 credits");
    fireEvent.keyDown(middle, { key: "ArrowDown" });
    fireEvent.keyDown(screen.getByRole("radio", { checked: true }), { key: "ArrowRight" });
    expect(screen.getByRole("radio", { checked: true }).textContent).toContain("100 credits");
    expect(document.activeElement).toBe(screen.getByRole("radio", { checked: true }));
    fireEvent.click(screen.getByRole("button", { name: "Buy 100 credits for $6" }));
    await screen.findByText(/Checkout is open in its own window/);
    expect(invoke).toHaveBeenCalledWith("site_checkout_start", { item: { pack: "k100" } });
    expect(screen.getByRole("button", { name: "Choose Max" })).toHaveProperty("disabled", true);
  });

  it("sells the site's configured pack, not the built-in ones", async () => {
    const config = { plans: { pro: { name: "Pro", credits: 100, price: "9.90", rank: 1 } }, packs: { small: { credits: 50, price: "4.90" } } };
    const { services, invoke } = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 40 }, config }),
      site_checkout_start: () => "flow-1",
    });
    render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    await waitFor(() => expect(screen.getAllByRole("radio").map((radio) => radio.textContent)).toEqual([expect.stringContaining("50 credits")]));
    expect(screen.queryByText(/300 credits/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Buy 50 credits for $4.90" }));
    await screen.findByText(/Checkout is open in its own window/);
    expect(invoke).toHaveBeenCalledWith("site_checkout_start", { item: { pack: "small" } });
  });

  it("tells the closed window's result in the language chosen after it closed", async () => {
    const { services, emit } = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 40 } }),
      site_checkout_start: () => "flow-9",
    });
    render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    await screen.findByText(/Your balance/);
    fireEvent.click(screen.getByRole("button", { name: "Choose Max" }));
    await screen.findByText(/Checkout is open in its own window/);
    await act(async () => emit("site-flow", { id: "flow-9", flow: "checkout", status: "cancelled" }));
    expect(await screen.findByText(/^Payment window closed\./)).toBeTruthy();
    act(() => LanguageStore.setLanguage("tr"));
    try {
      expect(await screen.findByText(/^Ödeme penceresi kapandı\./)).toBeTruthy();
      expect(screen.queryByText(/Payment window closed/)).toBeNull();
    } finally {
      act(() => LanguageStore.setLanguage("en"));
    }
  });

  it("says the checkout did not open, with the failure", async () => {
    const { services } = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 40 } }),
      site_checkout_start: () => {
        throw { kind: "unavailable" };
      },
    });
    render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    await screen.findByText(/Your balance/);
    fireEvent.click(screen.getByRole("button", { name: "Choose Max" }));
    expect((await screen.findByText(/^Checkout did not open\./)).textContent).toMatch(/Checkout did not open\. \S/);
  });
});

describe("the account's line beside the plans", () => {
  it.each([
    // The account on the Plus plan: its month's figure is the Plus card's.
    ["an account on a plan", account.me, "Your balance 125 credits · Plus plan · 100 credits monthly, 25 credits extra", "Your plan"],
    // A new account has no plan and nothing bought: no plan named, no card its own.
    ["a new account", account.registered, "Your balance 0 credits", null],
  ])("%s", async (_name, me, line, badge) => {
    const { services } = hostServices({ site_session: () => ({ signedIn: true, user: me.user }), site_me: () => me });
    const { container } = render(
      <ServicesProvider services={services}>
        <PlansSection shown />
      </ServicesProvider>,
    );
    await waitFor(() => expect(container.querySelector(".plans-balance")?.textContent).toBe(line));
    const plus = [...container.querySelectorAll(".plan-card")].find((card) => card.querySelector("h3")?.textContent === "Plus")!;
    expect(plus).toHaveTextContent("100 credits every month");
    if (badge) expect(plus).toHaveTextContent(badge);
    else expect(container.querySelector(".plans-cards")).not.toHaveTextContent("Your plan");
  });
});

