import { useEffect, useMemo, useSyncExternalStore } from "react";
import type { Installed } from "../bridge/types";
import { useServices, type Services } from "../services";
import { SkillUpdateCache } from "./cache";
import { SkillUpdateLoader } from "./loader";
import { installTime, latestPost, skillUpdateKey, type LatestUpdate, type UpdatePost } from "./posts";
import { onePer } from "../lib/onePer";

const loaderFor = onePer((siteExtras: Services["siteExtras"]) => new SkillUpdateLoader(new SkillUpdateCache(), (key) => siteExtras.siteSkillUpdates(key)));

/** The page's one loader (one per set of site commands, so tests each get their own). */
export function useUpdateLoader(): SkillUpdateLoader {
  return loaderFor(useServices().siteExtras);
}

/** Redraws whenever any load finishes. */
function useLoads(loader: SkillUpdateLoader): number {
  return useSyncExternalStore(loader.subscribe, () => loader.version);
}

export type ItemUpdates =
  | { status: "none" | "loading" | "unavailable" }
  | { status: "ready"; posts: UpdatePost[]; latest: UpdatePost | undefined };

/** The posts of one item, loaded in full. */
export function useItemUpdates(itemId: string, enabled = true): ItemUpdates {
  const loader = useUpdateLoader();
  useLoads(loader);
  const key = enabled ? skillUpdateKey(itemId) : undefined;
  useEffect(() => {
    if (key) void loader.load(key, "items");
  }, [loader, key]);
  if (!key) return { status: "none" };
  const posts = loader.cache.items(key);
  if (posts) return { status: "ready", posts, latest: latestPost(posts) };
  return loader.settled(key) ? { status: "unavailable" } : { status: "loading" };
}

/** The latest version of each item that has one cached; loads the missing ones. */
export function useLatestVersions(itemIds: string[]): Record<string, LatestUpdate> {
  const loader = useUpdateLoader();
  const version = useLoads(loader);
  const ids = useMemo(() => [...new Set(itemIds)].sort(), [itemIds.join("\n")]);
  useEffect(() => {
    for (const id of ids) {
      const key = skillUpdateKey(id);
      if (key && !loader.peek(key)) void loader.load(key, "latest");
    }
  }, [loader, ids]);
  return useMemo(() => {
    const found: Record<string, LatestUpdate> = {};
    for (const id of ids) {
      const key = skillUpdateKey(id);
      const latest = key ? loader.peek(key)?.latest : undefined;
      if (latest) found[id] = latest;
    }
    return found;
  }, [loader, ids, version]);
}

type Listener = () => void;

/** The workspace's install records; the root replaces them whenever the overview's list changes. */
class InstalledRecordsStoreImpl {
  private records: Installed[] = [];
  private listeners = new Set<Listener>();
  snapshot = (): Installed[] => this.records;
  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  replace(records: Installed[]): void {
    if (records === this.records) return;
    this.records = records;
    for (const listener of [...this.listeners]) listener();
  }
}

export const InstalledRecordsStore = new InstalledRecordsStoreImpl();

/** The earliest install time of an item, as text, when it is older than the latest post. */
export function newerThanInstall(records: Installed[], itemId: string, latestAt: number | undefined): { installedAt: string } | undefined {
  if (latestAt === undefined) return undefined;
  let earliest: { text: string; ms: number } | undefined;
  for (const record of records) {
    if (record.itemId !== itemId) continue;
    const ms = installTime(record.at);
    if (ms !== undefined && (!earliest || ms < earliest.ms)) earliest = { text: String(record.at), ms };
  }
  return earliest && earliest.ms < latestAt ? { installedAt: earliest.text } : undefined;
}

export function useNewerThanInstall(itemId: string, latestAt: number | undefined): { installedAt: string } | undefined {
  const records = useSyncExternalStore(InstalledRecordsStore.subscribe, InstalledRecordsStore.snapshot);
  return newerThanInstall(records, itemId, latestAt);
}
