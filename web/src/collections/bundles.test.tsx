import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../services";
import { ada, hostServices } from "../test/fakeServices";
import { readBundleCards, readBundleDetail, unlockState } from "./bundles";
import { BundleSheet } from "./BundleSheet";

describe("unlock state", () => {
  it.each([
    ["owned detail", { owned: true, cost: 120 }, "none", 500, { kind: "owned" }],
    ["nothing left to pay", { owned: false, cost: 0 }, "signin", undefined, { kind: "owned" }],
    ["signed out", { owned: false, cost: 120 }, "signin", undefined, { kind: "signin" }],
    ["unverified", { owned: false, cost: 120 }, "verify", 500, { kind: "verify" }],
    ["credits unknown", { owned: false, cost: 120 }, "none", undefined, { kind: "unknown" }],
    ["enough", { owned: false, cost: 120 }, "none", 300, { kind: "ready", balance: 300, after: 180 }],
    ["short", { owned: false, cost: 120 }, "none", 100, { kind: "short", balance: 100, missing: 20 }],
    ["negative total counts as none", { owned: false, cost: 120 }, "none", -5, { kind: "short", balance: 0, missing: 120 }],
  ] as const)("%s", (_, detail, gate, total, expected) => {
    expect(unlockState(detail, gate, total)).toEqual(expected);
  });

  it("takes the price as the cost when the site names none, so the bundle is not owned by omission", () => {
    const detail = readBundleDetail({ title: "Docs kit", price: 40, skills: ["pdf-kit"] });
    expect(detail.cost).toBe(40);
    expect(unlockState(detail, "none", 10)).toEqual({ kind: "short", balance: 10, missing: 30 });
  });

  it("reads the listing's items and skips entries without an id", () => {
    expect(readBundleCards({ items: [{ id: "a", title: "A", price: 40 }, { title: "no id" }], total: 2 }).map((card) => [card.id, card.price])).toEqual([["a", 40]]);
    expect(readBundleCards(null)).toEqual([]);
  });

  it("leaves the number of skills unknown when the listing gives neither a count nor the skills", () => {
    expect(readBundleCards([{ id: "a" }, { id: "b", skills: ["x", "y"] }, { id: "c", items: 4 }]).map((card) => card.items)).toEqual([null, 2, 4]);
  });
});

function sheet(detail: Record<string, unknown>, total: number | null, unlock?: () => unknown) {
  const me = { user: ada, credits: total === null ? undefined : { total, plan: null, monthly: 0, wallet: total } };
  const host = hostServices({
    site_session: () => ({ signedIn: true, user: ada }),
    site_me: () => me,
    site_bundle: () => detail,
    site_bundle_unlock: unlock ?? (() => ({ status: "acildi", cost: detail.cost, free: false })),
  });
  const onGetCredits = vi.fn();
  const onClose = vi.fn();
  render(
    <ServicesProvider services={host.services}>
      <BundleSheet bundle={{ id: "docs-kit", title: "Docs kit" }} onClose={onClose} onGetCredits={onGetCredits} />
    </ServicesProvider>,
  );
  return { ...host, onGetCredits, onClose, me };
}

describe("BundleSheet", () => {
  it("puts each skill's price on its own line, and names none for a skill sent by its id alone", async () => {
    sheet({ title: "Docs kit", price: 40, items: 2, skills: [{ id: "pdf-kit", title: "pdf-kit", price: 25, agents: ["Codex"] }, "md-lint"] }, 500);
    const price = await screen.findByText("25 credits alone · Codex");
    expect(price.closest("li")).toHaveTextContent("pdf-kit");
    expect(price.tagName).toBe("P");
    expect(screen.getByText("md-lint").closest("li")).not.toHaveTextContent("alone");
  });

  it("names the partial price and asks for it before spending", async () => {
    const { invoke } = sheet({ title: "Docs kit", owner: "ada", price: 300, cost: 120, owned: false, items: 5, skills: [] }, 500);
    await screen.findByText("You already own part of it, so it costs you 120 credits.");
    fireEvent.click(await screen.findByRole("button", { name: "Unlock for 120 credits" }));
    expect(screen.getByText(/Your balance goes from 500 credits to 380 credits/)).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Spend 120 credits" }));
    fireEvent.click(screen.getByRole("button", { name: "Spend 120 credits" }));
    await screen.findByText(/Unlocked for 120 credits\./);
    expect(invoke).toHaveBeenCalledWith("site_bundle_unlock", { id: "docs-kit" });
  });

  it("tells how many credits are missing and leads to the plans", async () => {
    const { onGetCredits, onClose, invoke } = sheet({ title: "Docs kit", price: 300, cost: 120, owned: false, skills: [] }, 100);
    await screen.findByText("This bundle costs 120 credits; you have 100 credits. You need 20 credits more.");
    fireEvent.click(screen.getByRole("button", { name: "Get credits" }));
    expect(onClose).toHaveBeenCalled();
    expect(onGetCredits).toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalledWith("site_bundle_unlock", expect.anything());
  });

  it("returns silently when the site says the bundle is already owned, and shows it owned after reading again", async () => {
    let owned = false;
    const detail = { title: "Docs kit", price: 40, cost: 40, skills: [] } as Record<string, unknown>;
    const host = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 500 } }),
      site_bundle: () => ({ ...detail, owned }),
      site_bundle_unlock: () => {
        owned = true;
        throw { kind: "conflict", code: "sahip" };
      },
    });
    render(
      <ServicesProvider services={host.services}>
        <BundleSheet bundle={{ id: "docs-kit", title: "Docs kit" }} onClose={() => {}} onGetCredits={() => {}} />
      </ServicesProvider>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Unlock for 40 credits" }));
    fireEvent.click(screen.getByRole("button", { name: "Spend 40 credits" }));
    await screen.findByText(/Unlocked\. These skills are yours\./);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("keeps a failed unlock's text in the footer with the unlock still offered", async () => {
    sheet({ title: "Docs kit", price: 40, cost: 40, skills: [] }, 500, () => {
      throw { kind: "offline" };
    });
    fireEvent.click(await screen.findByRole("button", { name: "Unlock for 40 credits" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Spend 40 credits" })));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toMatch(/No connection/));
    expect(screen.getByRole("button", { name: "Unlock for 40 credits" })).toBeTruthy();
  });

  it("offers credits when the unlock is refused for payment", async () => {
    sheet({ title: "Docs kit", price: 40, cost: 40, skills: [] }, null, () => {
      throw { kind: "paymentRequired" };
    });
    fireEvent.click(await screen.findByRole("button", { name: "Unlock for 40 credits" }));
    expect(screen.getByText(/Your balance could not be read just now; .* checks it before anything is spent\./)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Spend 40 credits" }));
    expect(await screen.findByRole("button", { name: "Get credits" })).toBeTruthy();
  });

  it("shows the failure with a retry when the bundle cannot be read", async () => {
    let fail = true;
    const host = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 5 } }),
      site_bundle: () => {
        if (fail) throw { kind: "unavailable" };
        return { title: "Docs kit", price: 40, skills: [{ id: "s", title: "PDF kit", price: 20, agents: ["Claude", "Codex"], owned: true }] };
      },
    });
    render(
      <ServicesProvider services={host.services}>
        <BundleSheet bundle={{ id: "docs-kit", title: "Docs kit" }} onClose={() => {}} onGetCredits={() => {}} />
      </ServicesProvider>,
    );
    await screen.findByText("The bundle could not load.");
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await screen.findByText("PDF kit");
    expect(screen.getByText("20 credits alone · Claude, Codex")).toBeTruthy();
    expect(screen.getByText("Yours")).toBeTruthy();
  });

  it("appends the next page of skills and keeps the list when that read fails", async () => {
    let failNext = false;
    const host = hostServices({
      site_session: () => ({ signedIn: true, user: ada }),
      site_me: () => ({ user: ada, credits: { total: 500 } }),
      site_bundle: ({ page }) => {
        if (page === 1) return { title: "Docs kit", price: 40, page: 1, more: true, skills: [{ id: "a", title: "First skill" }] };
        if (failNext) throw { kind: "offline" };
        return { title: "Docs kit", price: 40, page: 2, more: false, skills: [{ id: "b", title: "Second skill" }] };
      },
    });
    render(
      <ServicesProvider services={host.services}>
        <BundleSheet bundle={{ id: "docs-kit", title: "Docs kit" }} onClose={() => {}} onGetCredits={() => {}} />
      </ServicesProvider>,
    );
    await screen.findByText("First skill");
    failNext = true;
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Show more skills" })));
    expect(screen.getByText("First skill")).toBeTruthy();
    expect(screen.queryByText("Second skill")).toBeNull();
    failNext = false;
    fireEvent.click(screen.getByRole("button", { name: "Show more skills" }));
    await screen.findByText("Second skill");
    expect(screen.getByText("First skill")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Show more skills" })).toBeNull();
  });
});
