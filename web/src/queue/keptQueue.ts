import type { CatalogItem } from "../bridge/types";
import { agentName } from "../desktop/agents";
import { bilingual } from "../i18n/language";
import { findKeptItems, isKeptText, keptItem, keptItemName, readKeptItem, type KeptItem } from "../lib/keptItems";
import { kept as keptStore } from "../restart/kept";
import type { CartRow, InstallJob, JobStatus, Stage } from "./model";

/**
 * The cart and the jobs, kept (restart/kept.ts) so that a page the window starts again after its process ended
 * shows the queue as it was: what waits, what failed with its reason (Retry installs it again), what finished.
 * An install under way is kept as under way, never as waiting, with the ticket its call was made under: the
 * application runs it on by itself and must not be asked for it twice; the page started again follows it to its
 * end by that ticket (unheardInstalls.ts).
 *
 * Tools are kept by id and looked up afresh when the queue comes back; agents are checked against the
 * workspace's. An entry the page cannot read, or whose tool or agent it cannot find, is left out and named on the
 * line that says the page was started again; the rest comes back.
 */
const KEY = "queue";

/** More than any queue a person fills; a longer list was not written by the page. */
export const MOST_KEPT_ENTRIES = 500;
/** Longer than any message of a job (the back end's failure texts included). */
export const LONGEST_MESSAGE = 16_384;

const STATUSES: readonly JobStatus[] = ["waiting", "running", "done", "error"];
const STAGES: readonly Stage[] = ["prepare", "download", "extract", "write", "done"];

export type KeptCartRow = { item: KeptItem; agentIds?: string[] };
export type KeptJob = Omit<InstallJob, "item" | "elsewhere"> & { item: KeptItem };
export type KeptQueue = { cart: KeptCartRow[]; jobs: KeptJob[] };

export const NOTHING_KEPT: KeptQueue = { cart: [], jobs: [] };

/** What the line that says the page was started again calls the queue, should it not all come back. */
export function queueName(): string {
  return bilingual("Install queue", "Kurulum kuyruğu");
}

/** What the line calls a job that cannot come back: its tool and its agent, as the queue's toasts name them. */
export function jobName(item: unknown, agentId: unknown): string {
  const tool = keptItemName(item, queueName());
  return isKeptText(agentId) && agentId.trim() ? `${tool} → ${agentName(agentId)}` : tool;
}

const isAgentIds = (value: unknown): value is string[] => Array.isArray(value) && value.length <= MOST_KEPT_ENTRIES && value.every(isKeptText);
const isMessage = (value: unknown): value is string => typeof value === "string" && value.length <= LONGEST_MESSAGE;
const isCount = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value) && value >= 0;

function keptJob(job: InstallJob): KeptJob {
  const { id, agentId, status, stage, message, bytes, total, unverified, refreshWarning, ticket } = job;
  return {
    id,
    item: keptItem(job.item),
    agentId,
    status,
    stage,
    message,
    bytes,
    total,
    ...(unverified !== undefined ? { unverified } : {}),
    ...(refreshWarning !== undefined ? { refreshWarning } : {}),
    ...(ticket !== undefined ? { ticket } : {}),
  };
}

export function keepQueue(cart: CartRow[], jobs: InstallJob[], held: KeptQueue = NOTHING_KEPT): void {
  const value: KeptQueue = {
    cart: [...held.cart, ...cart.map((row) => ({ item: keptItem(row.item), ...(row.agentIds ? { agentIds: row.agentIds } : {}) }))],
    jobs: [...held.jobs, ...jobs.map(keptJob)],
  };
  keptStore().keep(KEY, value);
}

/** What the page before kept, taken once; what cannot be read is left out, and named. */
export function keptQueue(): KeptQueue {
  const value = keptStore().take(KEY);
  return value === undefined ? NOTHING_KEPT : readQueue(value);
}

function readRow(value: unknown): KeptCartRow | null {
  if (value === null || typeof value !== "object") return null;
  const { item, agentIds } = value as { item?: unknown; agentIds?: unknown };
  const read = readKeptItem(item);
  if (!read || (agentIds !== undefined && !isAgentIds(agentIds))) return null;
  return { item: read, ...(agentIds ? { agentIds: [...new Set(agentIds)] } : {}) };
}

function readJob(value: unknown): KeptJob | null {
  if (value === null || typeof value !== "object") return null;
  const job = value as Record<string, unknown>;
  const item = readKeptItem(job.item);
  const { id, agentId, status, stage, message, bytes = 0, total = null, unverified, refreshWarning, ticket } = job;
  const fits =
    item &&
    isKeptText(id) &&
    id !== "" &&
    isKeptText(agentId) &&
    agentId !== "" &&
    STATUSES.includes(status as JobStatus) &&
    STAGES.includes(stage as Stage) &&
    isMessage(message) &&
    isCount(bytes) &&
    (total === null || isCount(total)) &&
    (unverified === undefined || typeof unverified === "boolean") &&
    (refreshWarning === undefined || isMessage(refreshWarning)) &&
    (ticket === undefined || (isKeptText(ticket) && ticket !== ""));
  if (!fits) return null;
  return {
    id: id as string,
    item,
    agentId: agentId as string,
    status: status as JobStatus,
    stage: stage as Stage,
    message: message as string,
    bytes: bytes as number,
    total: total as number | null,
    ...(unverified !== undefined ? { unverified: unverified as boolean } : {}),
    ...(refreshWarning !== undefined ? { refreshWarning: refreshWarning as string } : {}),
    ...(ticket !== undefined ? { ticket: ticket as string } : {}),
  };
}

/**
 * The cart rows and jobs of a kept queue that can be read; each that cannot is named. A second row for one tool,
 * a second job with one id or a second unfinished job for one tool and agent cannot have been kept by the page,
 * and are left out too.
 */
export function readQueue(value: unknown): KeptQueue {
  const given = (value !== null && typeof value === "object" && !Array.isArray(value) ? value : null) as { cart?: unknown; jobs?: unknown } | null;
  const lists = given && (given.cart === undefined || Array.isArray(given.cart)) && (given.jobs === undefined || Array.isArray(given.jobs));
  if (!given || !lists) {
    keptStore().lost(queueName());
    return NOTHING_KEPT;
  }
  const rows = (given.cart ?? []) as unknown[];
  const jobs = (given.jobs ?? []) as unknown[];
  if (rows.length > MOST_KEPT_ENTRIES || jobs.length > MOST_KEPT_ENTRIES) keptStore().lost(queueName());
  const cart: KeptCartRow[] = [];
  for (const entry of rows.slice(0, MOST_KEPT_ENTRIES)) {
    const row = readRow(entry);
    if (row && !cart.some((kept) => kept.item.id === row.item.id)) cart.push(row);
    else keptStore().lost(keptItemName((entry as { item?: unknown } | null)?.item, queueName()));
  }
  const read: KeptJob[] = [];
  for (const entry of jobs.slice(0, MOST_KEPT_ENTRIES)) {
    const job = readJob(entry);
    const twice =
      job &&
      read.some((kept) => kept.id === job.id || (kept.status !== "done" && job.status !== "done" && kept.item.id === job.item.id && kept.agentId === job.agentId));
    if (job && !twice) read.push(job);
    else keptStore().lost(jobName((entry as { item?: unknown } | null)?.item, (entry as { agentId?: unknown } | null)?.agentId));
  }
  return { cart, jobs: read };
}

/**
 * The kept queue as this page shows it: each tool as the application answers it now, each agent one the
 * workspace knows. What names a tool the application cannot find, or an agent the workspace does not know, is
 * left out and named; a row keeps its other destinations. A job under way comes back as the application's, which
 * this page never asks for.
 */
export async function restoreQueue(
  held: KeptQueue,
  agents: readonly string[],
  find: (id: string) => Promise<CatalogItem | undefined>,
): Promise<{ cart: CartRow[]; jobs: InstallJob[] }> {
  const found = await findKeptItems([...held.cart.map((row) => row.item), ...held.jobs.map((job) => job.item)], find);
  const cart: CartRow[] = [];
  for (const row of held.cart) {
    const item = found.get(row.item.id);
    if (!item) {
      keptStore().lost(keptItemName(row.item, queueName()));
      continue;
    }
    const unknown = row.agentIds?.filter((id) => !agents.includes(id)) ?? [];
    for (const agentId of unknown) keptStore().lost(jobName(row.item, agentId));
    cart.push({ item, ...(row.agentIds ? { agentIds: row.agentIds.filter((id) => agents.includes(id)) } : {}) });
  }
  const jobs: InstallJob[] = [];
  for (const job of held.jobs) {
    const item = found.get(job.item.id);
    if (!item || !agents.includes(job.agentId)) {
      keptStore().lost(jobName(job.item, job.agentId));
      continue;
    }
    jobs.push({ ...job, item, ...(job.status === "running" ? { elsewhere: true } : {}) });
  }
  return { cart, jobs };
}
