import { bilingual } from "../i18n/language";
import { countLabel } from "../i18n/format";
import type { GateState } from "../account/AccessGate";
import type { Credits } from "../site/models";

/** A bundle as the site lists it; `items` is null when the listing gives no number of skills. */
export type BundleCard = { id: string; title: string; summary: string; owner: string; items: number | null; price: number; save: number };

/** One skill of a bundle; `price` is null when the site names none (a skill sent by its id alone). */
export type BundleSkill = { id: string; title: string; summary: string; price: number | null; agents: string[]; owned: boolean };

/** One page of a bundle as the site answers it for the signed-in user. */
export type BundleDetail = {
  title: string;
  summary: string;
  owner: string;
  items: number;
  price: number;
  save: number;
  owned: boolean;
  mine: boolean;
  /** What the user would pay now; the price when the site names no cost, so nothing is taken as owned by omission. */
  cost: number;
  page: number;
  more: boolean;
  skills: BundleSkill[];
};

export type UnlockState =
  | { kind: "owned" }
  | { kind: "checking" | "signin" | "verify" }
  | { kind: "unknown" }
  | { kind: "ready"; balance: number; after: number }
  | { kind: "short"; balance: number; missing: number };

const record = (value: unknown): Record<string, unknown> => (value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {});
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const number = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);

export function credits(n: number): string {
  return countLabel(n, ["credit", "credits"], "kredi");
}

export function skillsCount(n: number): string {
  return countLabel(n, ["skill", "skills"], "skill");
}

/** The list of a site_bundles answer: its items, or the answer itself when it is a list. */
export function readBundleCards(answer: unknown): BundleCard[] {
  const list = Array.isArray(answer) ? answer : record(answer).items;
  if (!Array.isArray(list)) return [];
  return list
    .map(record)
    .filter((entry) => text(entry.id) !== "")
    .map((entry) => ({
      id: text(entry.id),
      title: text(entry.title) || text(entry.id),
      summary: text(entry.summary),
      owner: text(entry.owner),
      items: number(entry.items) ?? (Array.isArray(entry.skills) ? entry.skills.length : null),
      price: number(entry.price) ?? 0,
      save: number(entry.save) ?? 0,
    }));
}

function readSkill(value: unknown, index: number): BundleSkill {
  if (typeof value === "string") return { id: value, title: value, summary: "", price: null, agents: [], owned: false };
  const entry = record(value);
  return {
    id: text(entry.id) || `${index}`,
    title: text(entry.title) || text(entry.id),
    summary: text(entry.summary),
    price: number(entry.price) ?? null,
    agents: Array.isArray(entry.agents) ? entry.agents.filter((agent): agent is string => typeof agent === "string") : [],
    owned: entry.owned === true,
  };
}

export function readBundleDetail(answer: unknown): BundleDetail {
  const entry = record(answer);
  const price = number(entry.price) ?? 0;
  const skills = Array.isArray(entry.skills) ? entry.skills.map(readSkill) : [];
  return {
    title: text(entry.title),
    summary: text(entry.summary),
    owner: text(entry.owner),
    items: number(entry.items) ?? skills.length,
    price,
    save: number(entry.save) ?? 0,
    owned: entry.owned === true,
    mine: entry.mine === true,
    cost: number(entry.cost) ?? price,
    page: number(entry.page) ?? 1,
    more: entry.more === true,
    skills,
  };
}

/** Whether the account's balance is known: only with a user and the snapshot's credits. */
export function knownTotal(credits: Credits | undefined, signedIn: boolean): number | undefined {
  if (!signedIn || !credits) return undefined;
  return typeof credits.total === "number" && Number.isFinite(credits.total) ? credits.total : 0;
}

export function unlockState(detail: Pick<BundleDetail, "owned" | "cost">, gate: GateState, total: number | undefined): UnlockState {
  if (detail.owned || detail.cost <= 0) return { kind: "owned" };
  if (gate !== "none") return { kind: gate };
  if (total === undefined) return { kind: "unknown" };
  const balance = Math.max(0, total);
  if (balance >= detail.cost) return { kind: "ready", balance, after: balance - detail.cost };
  return { kind: "short", balance, missing: detail.cost - balance };
}

export function partOwnedText(detail: BundleDetail): string | null {
  if (detail.owned || detail.cost <= 0 || detail.cost >= detail.price) return null;
  return bilingual(`You already own part of it, so it costs you ${credits(detail.cost)}.`, `Bir kısmı zaten sende, bu yüzden sana ${credits(detail.cost)}.`);
}

export function shortText(cost: number, balance: number, missing: number): string {
  return bilingual(
    `This bundle costs ${credits(cost)}; you have ${credits(balance)}. You need ${credits(missing)} more.`,
    `Bu paket ${credits(cost)}; sende ${credits(balance)} var. ${credits(missing)} daha gerekiyor.`,
  );
}

export function questionText(title: string, cost: number, state: UnlockState, host: string): string {
  if (state.kind === "ready")
    return bilingual(
      `Unlock “${title}” for ${credits(cost)}? Your balance goes from ${credits(state.balance)} to ${credits(state.after)}. Monthly credits are spent first.`,
      `“${title}” paketini ${credits(cost)} ile açalım mı? Bakiyen ${credits(state.balance)} değerinden ${credits(state.after)} değerine iner. Önce aylık kredi harcanır.`,
    );
  return bilingual(
    `Unlock “${title}” for ${credits(cost)}? Your balance could not be read just now; ${host} checks it before anything is spent.`,
    `“${title}” paketini ${credits(cost)} ile açalım mı? Bakiyen şu an okunamadı; ${host} harcamadan önce kontrol eder.`,
  );
}
