import type { CatalogItem } from "../bridge/types";
import { kept as keptStore } from "../restart/kept";
import { MESSAGE_WAITING, type CartRow, type InstallJob } from "./model";

/**
 * The cart and the installs not started yet, kept (restart/kept.ts) so that a page the window starts again after
 * its process ended takes them up where they were. An install under way is never kept: the application runs it
 * on by itself, and it must not be asked for twice.
 */
const KEY = "queue";

export type KeptQueue = { cart: CartRow[]; waiting: InstallJob[] };

export function isItem(value: unknown): value is CatalogItem {
  const item = value as Partial<CatalogItem> | null;
  return !!item && typeof item === "object" && typeof item.id === "string" && typeof item.name === "string";
}

function isStrings(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((entry) => typeof entry === "string");
}

export function keepQueue(cart: CartRow[], jobs: InstallJob[]): void {
  const waiting = jobs.filter((job) => job.status === "waiting").map(({ id, item, agentId }) => ({ id, item, agentId }));
  keptStore().keep(KEY, { cart, waiting });
}

/** What the page before kept, taken once; what cannot be read is left out. */
export function keptQueue(): KeptQueue {
  return readQueue(keptStore().take(KEY));
}

export function readQueue(value: unknown): KeptQueue {
  const kept = (value && typeof value === "object" ? value : {}) as { cart?: unknown; waiting?: unknown };
  const rows = Array.isArray(kept.cart) ? (kept.cart as { item?: unknown; agentIds?: unknown }[]) : [];
  const jobs = Array.isArray(kept.waiting) ? (kept.waiting as { id?: unknown; item?: unknown; agentId?: unknown }[]) : [];
  return {
    cart: rows.filter((row) => row && isItem(row.item)).map((row) => ({ item: row.item as CatalogItem, ...(isStrings(row.agentIds) ? { agentIds: row.agentIds } : {}) })),
    waiting: jobs
      .filter((job) => job && typeof job.id === "string" && typeof job.agentId === "string" && isItem(job.item))
      .map((job) => ({
        id: job.id as string,
        item: job.item as CatalogItem,
        agentId: job.agentId as string,
        status: "waiting",
        stage: "prepare",
        message: MESSAGE_WAITING,
        bytes: 0,
        total: null,
      })),
  };
}
