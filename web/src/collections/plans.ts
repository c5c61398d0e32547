import { bilingual, type TextPair } from "../i18n/language";
import type { Credits } from "../site/models";

export type PlanShown = { id: string; name: string; credits: number; usd: number; price: string; freeUnlocks: number; perks: TextPair[] };
export type PackShown = { id: string; credits: number; usd: number; price: string; note: TextPair };
export type Offer = { plans: PlanShown[]; packs: PackShown[]; /** Some price comes from the built-in list, not from the site. */ lastKnown: boolean };

const RENEW: TextPair = { en: "Credits renew every month", tr: "Krediler her ay yenilenir" };

const FALLBACK_PLANS: PlanShown[] = [
  { id: "plus", name: "Plus", credits: 100, usd: 5, price: "$5", freeUnlocks: 0, perks: [{ en: "Start with small bundles", tr: "Küçük paketlerle başla" }, RENEW] },
  {
    id: "pro",
    name: "Pro",
    credits: 300,
    usd: 12,
    price: "$12",
    freeUnlocks: 0,
    perks: [{ en: "A few bundles and publisher products a month", tr: "Ayda birkaç paket ve yayıncı ürünü" }, RENEW],
  },
  { id: "max", name: "Max", credits: 800, usd: 25, price: "$25", freeUnlocks: 4, perks: [{ en: "Unlock 4 paid skills free every month", tr: "Her ay 4 ücretli skill’i ücretsiz aç" }, RENEW] },
];

const FALLBACK_PACKS: PackShown[] = [
  { id: "k100", credits: 100, usd: 6, price: "$6", note: { en: "Finish a bundle or two", tr: "Bir iki paketi tamamla" } },
  { id: "k300", credits: 300, usd: 15, price: "$15", note: { en: "The most flexible top-up", tr: "En esnek yükleme" } },
  { id: "k700", credits: 700, usd: 30, price: "$30", note: { en: "For a busy month of work", tr: "Yoğun bir iş ayı için" } },
];

const ONE_TIME: TextPair = { en: "One-time credits", tr: "Tek seferlik kredi" };

export const FEATURED_PLAN = "pro";

/** The first number of a price text; a comma is read as a decimal point. */
export function parsePrice(text: string): number | undefined {
  const match = /(\d+)(?:[.,](\d+))?/.exec(text);
  if (!match) return undefined;
  return Number(match[2] === undefined ? match[1] : `${match[1]}.${match[2]}`);
}

export { formatUsd } from "../i18n/format";

type ConfigPlan = { name?: unknown; credits?: unknown; price?: unknown; rank?: unknown; freeUnlocks?: unknown };
type ConfigPack = { credits?: unknown; price?: unknown };

/** The configuration's entries that are objects; only those of the given ids when ids are given. */
const entries = <T>(map: unknown, ids?: string[]): [string, T][] =>
  map && typeof map === "object"
    ? (Object.entries(map as Record<string, T>).filter(([id, value]) => (!ids || ids.includes(id)) && value && typeof value === "object") as [string, T][])
    : [];
const num = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);
const str = (value: unknown): string => (typeof value === "string" ? value : "");

/**
 * The plans and packs to sell: the site's configuration where it lists them, the built-in ones otherwise. Plans
 * keep to the built-in ids, whose perks the page words; every configured pack is sold, whatever its id, since
 * the site can only check out the packs it configured.
 */
export function offerFrom(config: unknown): Offer {
  const source = config && typeof config === "object" ? (config as { plans?: unknown; packs?: unknown }) : {};
  const configured = entries<ConfigPlan>(source.plans, FALLBACK_PLANS.map((plan) => plan.id)).sort(([, a], [, b]) => (num(a.rank) ?? 0) - (num(b.rank) ?? 0));
  const plans = configured.map(([id, plan]): PlanShown => {
    const fallback = FALLBACK_PLANS.find((entry) => entry.id === id)!;
    const price = str(plan.price);
    return {
      id,
      name: str(plan.name) || fallback.name,
      credits: num(plan.credits) ?? fallback.credits,
      usd: parsePrice(price) ?? fallback.usd,
      price,
      freeUnlocks: num(plan.freeUnlocks) ?? 0,
      perks: fallback.perks,
    };
  });
  const packs = entries<ConfigPack>(source.packs)
    .map(([id, pack]): PackShown => {
      const fallback = FALLBACK_PACKS.find((entry) => entry.id === id);
      const price = str(pack.price);
      return { id, credits: num(pack.credits) ?? 0, usd: parsePrice(price) ?? fallback?.usd ?? 0, price, note: fallback?.note ?? ONE_TIME };
    })
    .sort((a, b) => a.credits - b.credits);
  return {
    plans: plans.length ? plans : FALLBACK_PLANS,
    packs: packs.length ? packs : FALLBACK_PACKS,
    lastKnown: plans.length === 0 || packs.length === 0,
  };
}

/** Total and plan joined, so a plan change counts as new credits; empty when the credits are unknown. */
export function balanceKey(credits: Credits | undefined | null): string {
  if (!credits) return "";
  return `${credits.total ?? ""}|${credits.plan ?? ""}`;
}

export function planLabel(offer: Offer, item: CheckoutItem): string {
  if ("plan" in item) {
    const name = offer.plans.find((plan) => plan.id === item.plan)?.name ?? item.plan;
    return bilingual(`the ${name} plan`, `${name} planı`);
  }
  const credits = offer.packs.find((pack) => pack.id === item.pack)?.credits ?? 0;
  return bilingual(`${credits} pack`, `${credits} paketi`);
}

export type CheckoutItem = { plan: string } | { pack: string };
