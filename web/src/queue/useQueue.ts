import { useCallback, useEffect, useMemo, useRef, useState, type Dispatch, type SetStateAction } from "react";
import { useSteady } from "../lib/useSteady";
import { backendFailure } from "../i18n/backendTexts";
import { bilingual } from "../i18n/language";
import { agentName } from "../desktop/agents";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Installed, Overview } from "../bridge/types";
import { STALE_READ, type WorkspaceStore } from "../workspace/store";
import {
  detectedAgents,
  isInstallable,
  MESSAGE_DONE,
  MESSAGE_REFRESHING,
  MESSAGE_RETRY,
  queueJobs,
  isJobOf,
  mergeProgress,
  resolveCart,
  targetAgent,
  unfinishedJob,
  type CartRow,
  type InstallJob,
} from "./model";
import type { ConfigProblem } from "./settingsFile";
import { keepQueue, keptQueue, restoreQueue, type KeptQueue } from "./keptQueue";
import { useUnheardJobs } from "./unheardInstalls";

type QueueDeps = {
  desktop: DesktopApi;
  store: WorkspaceStore;
  overview: Overview | null;
  setOverview: Dispatch<SetStateAction<Overview | null>>;
  showToast: (text: string, error?: boolean) => void;
  /** The workspace's own load is under way. */
  workspaceLoading: boolean;
  /** The window started this page again after its process ended: the queue the page before kept is taken up. */
  restarted?: boolean;
  /** A finished install: Browse queries again and the companion cheers. */
  onInstalled: () => void;
  /** Details read again after an install: Browse queries again. */
  onRefreshed: () => void;
  newId?: () => string;
};

/** Reads the workspace again; a read made stale by a change that landed meanwhile is tried once more. */
export async function readAfterInstall(store: WorkspaceStore): Promise<void> {
  try {
    await store.read();
  } catch (failure) {
    if (failure !== STALE_READ) throw failure;
    await store.read();
  }
}

/** The install cart and jobs: what waits for destinations, and one install_item at a time. */
export function useQueue({ desktop, store, overview, setOverview, showToast, workspaceLoading, onInstalled, onRefreshed, restarted = false, newId = () => crypto.randomUUID() }: QueueDeps) {
  const [cart, setCart] = useState<CartRow[]>([]);
  const [jobs, setJobs] = useState<InstallJob[]>([]);
  const [chosen, setChosen] = useState<string[] | null>(null);
  const [refreshing, setRefreshing] = useState(false);
  const running = useRef(false);
  const jobsNow = useRef(jobs);
  jobsNow.current = jobs;
  const deps = useRef({ desktop, store, setOverview, showToast, onInstalled, onRefreshed, newId });
  deps.current = { desktop, store, setOverview, showToast, onInstalled, onRefreshed, newId };
  // What the page before kept, held until the workspace names its agents and each tool is looked up again: kept
  // meanwhile as it was, so that a page that stops before then loses none of it.
  const [held, setHeld] = useState<KeptQueue | null>(() => (restarted ? keptQueue() : null));

  const detected = detectedAgents(overview);
  const shared = useMemo(() => {
    if (chosen) return chosen;
    const target = targetAgent(overview);
    if (target) return [target];
    return detected.length === 1 ? detected : [];
  }, [chosen, overview, detected.join(",")]);
  /** The cart against the workspace and the agents' settings files, as the sheet shows and submits it. */
  const resolve = useCallback((configProblem: ConfigProblem) => resolveCart(cart, shared, overview, jobs, configProblem), [cart, shared, overview, jobs]);

  const update = useCallback((id: string, patch: Partial<InstallJob>) => {
    setJobs((current) => current.map((job) => (job.id === id ? { ...job, ...patch } : job)));
  }, []);

  /** An install answered with its record: the workspace shows it, and is read again. */
  const installed = useCallback(
    async (job: InstallJob, record: Installed) => {
      const { store: workspace } = deps.current;
      workspace.invalidate();
      deps.current.setOverview((current) =>
        current
          ? {
              ...current,
              installed: [
                ...current.installed.filter((entry) => entry.id !== record.id && !(entry.itemId === record.itemId && entry.agentId === record.agentId)),
                record,
              ],
            }
          : current,
      );
      update(job.id, { stage: "done", message: MESSAGE_REFRESHING, unverified: record.verified === false });
      let refreshWarning: string | undefined;
      try {
        await readAfterInstall(workspace);
      } catch (failure) {
        refreshWarning = String(failure);
      }
      update(job.id, { status: "done", stage: "done", message: MESSAGE_DONE, refreshWarning });
      deps.current.onInstalled();
      if (refreshWarning !== undefined) {
        const who = agentName(job.agentId);
        deps.current.showToast(
          bilingual(
            `${job.item.name} → ${who} installed. Use the install queue to refresh details.`,
            `${job.item.name} → ${who} kuruldu. Bilgileri kurulum kuyruğundan yenileyebilirsin.`,
          ),
          true,
        );
      }
    },
    [update],
  );

  const failed = useCallback((job: InstallJob, failure: unknown) => update(job.id, { status: "error", message: backendFailure(failure) }), [update]);

  const run = useCallback(
    async (job: InstallJob) => {
      try {
        const record: Installed = await deps.current.desktop.install(job.item.id, job.agentId, job.ticket);
        await installed(job, record);
      } catch (failure) {
        failed(job, failure);
      } finally {
        running.current = false;
        setJobs((current) => [...current]);
      }
    },
    [installed, failed],
  );

  useEffect(() => keepQueue(cart, jobs, held ?? undefined), [cart, jobs, held]);

  // The kept queue comes back once the workspace knows its agents, each tool as the application answers it now.
  const agentsKnown = overview !== null;
  useEffect(() => {
    if (!held || !agentsKnown) return;
    let live = true;
    const agents = (overview?.agents ?? []).map((agent) => agent.id);
    void restoreQueue(held, agents, (id) => deps.current.desktop.item(id)).then((back) => {
      if (!live) return;
      setHeld(null);
      setCart((current) => [...back.cart.filter((row) => !current.some((entry) => entry.item.id === row.item.id)), ...current]);
      setJobs((current) => [...back.jobs, ...current.filter((job) => job.status !== "waiting" || !unfinishedJob(back.jobs, job.item.id, job.agentId))]);
    });
    return () => {
      live = false;
    };
  }, [held, agentsKnown]);

  // The installs the page before asked for and did not hear the end of: the window hands over their answers.
  useUnheardJobs({ desktop, restarted, holding: held !== null, jobs, setJobs, installed, failed });

  // One job at a time: whenever the list changes and nothing runs (here or for the page before), the first waiting
  // job starts.
  useEffect(() => {
    if (running.current || held || jobs.some((job) => job.status === "running")) return;
    const next = jobs.find((job) => job.status === "waiting");
    if (!next) return;
    running.current = true;
    // Each start is a call of its own, under a ticket of its own: should this page end before the answer, the
    // window hands the answer to the next page under it, which ends this job with it and no other.
    const started: InstallJob = { ...next, status: "running", ticket: deps.current.newId() };
    // Kept as under way before it is asked for: a page that ends meanwhile must not leave it to be asked again.
    keepQueue(
      cart,
      jobs.map((job) => (job.id === next.id ? started : job)),
    );
    update(next.id, { status: "running", ticket: started.ticket });
    void run(started);
  }, [jobs, held, run, update]);

  useEffect(() => {
    let stop: (() => void) | undefined;
    let live = true;
    void desktop
      .onProgress((progress) => {
        // An install this page does not follow (the page before started it, and its process ended) has
        // finished: what it changed is read afresh, so that it shows and is not offered again.
        if (progress.stage === "done" && !jobsNow.current.some((job) => isJobOf(job, progress))) setStrayInstalls((n) => n + 1);
        setJobs((current) => mergeProgress(current, progress));
      })
      .then((unlisten) => (live ? (stop = unlisten) : unlisten()));
    return () => {
      live = false;
      stop?.();
    };
  }, [desktop]);

  // Read once the workspace's own load is over: a read meanwhile would cut it short.
  const [strayInstalls, setStrayInstalls] = useState(0);
  useEffect(() => {
    if (strayInstalls === 0 || workspaceLoading) return;
    setStrayInstalls(0);
    void readAfterInstall(deps.current.store).then(deps.current.onRefreshed, () => undefined);
  }, [strayInstalls, workspaceLoading]);

  const addToCart = useCallback((items: CatalogItem[]) => {
    setCart((current) => {
      const next = [...current];
      for (const item of items) if (isInstallable(item) && !next.some((row) => row.item.id === item.id)) next.push({ item });
      return next;
    });
  }, []);

  const toggleInCart = useCallback(
    (item: CatalogItem) => {
      const present = cart.some((row) => row.item.id === item.id);
      setCart((current) => (present ? current.filter((row) => row.item.id !== item.id) : [...current, { item }]));
      showToast(
        present
          ? bilingual("Removed from the install queue.", "Kurulum kuyruğundan çıkarıldı.")
          : bilingual("Added to the install queue.", "Kurulum kuyruğuna eklendi."),
      );
    },
    [cart, showToast],
  );

  const setRowAgents = useCallback((itemId: string, agentIds: string[] | undefined) => {
    setCart((current) => current.map((row) => (row.item.id === itemId ? { item: row.item, agentIds } : row)));
  }, []);

  const removeRow = useCallback((itemId: string) => setCart((current) => current.filter((row) => row.item.id !== itemId)), []);

  const setShared = useCallback(
    (agentIds: string[]) => setChosen(agentIds.filter((id) => detected.includes(id))),
    [detected.join(",")],
  );

  const submitCart = useCallback(
    (configProblem: ConfigProblem) => {
      const resolved = resolve(configProblem);
      if (!desktop.inHost || !resolved.ready) return false;
      setJobs((current) => queueJobs(current, resolved.requests, newId));
      setCart([]);
      return true;
    },
    [desktop.inHost, resolve, newId],
  );

  /** Installs items on the given agents straight away, without touching the cart. */
  const installNow = useCallback(
    (items: CatalogItem[], agentIds: string[]) => {
      if (!desktop.inHost) {
        showToast(bilingual("Open the desktop app to install.", "Kurulum için masaüstü uygulamasını aç."), true);
        return false;
      }
      const temporary = resolveCart(
        items.map((item) => ({ item, agentIds })),
        [],
        overview,
        jobs,
      );
      if (!temporary.ready) {
        showToast(bilingual("Choose an available agent to install.", "Kuruluma uygun bir hedef ajan seç."), true);
        return false;
      }
      setJobs((current) => queueJobs(current, temporary.requests, newId));
      return true;
    },
    [desktop.inHost, overview, jobs, showToast, newId],
  );

  const clearDone = useCallback(() => setJobs((current) => current.filter((job) => job.status !== "done")), []);
  /** An install removed since: its completed job leaves the queue, which no longer holds what it says. */
  const forgetInstall = useCallback(
    ({ itemId, agentId }: { itemId: string; agentId: string }) =>
      setJobs((current) => current.filter((job) => job.status !== "done" || job.item.id !== itemId || job.agentId !== agentId)),
    [],
  );
  const dismiss = useCallback(
    (id: string) => setJobs((current) => current.filter((job) => job.id !== id || job.status === "running" || job.status === "done")),
    [],
  );
  const retry = useCallback(
    (id: string) =>
      setJobs((current) =>
        current.map((job) =>
          job.id === id && job.status === "error"
            ? { ...job, status: "waiting", stage: "prepare", bytes: 0, total: null, message: MESSAGE_RETRY }
            : job,
        ),
      ),
    [],
  );

  /** Reads the workspace again for jobs whose details could not be refreshed after their install. */
  const refreshDetails = useCallback(async (): Promise<boolean | undefined> => {
    if (refreshing) return undefined;
    setRefreshing(true);
    try {
      await deps.current.store.read();
      setJobs((current) => current.map((job) => (job.refreshWarning === undefined ? job : { ...job, refreshWarning: undefined })));
      deps.current.onRefreshed();
      return true;
    } catch {
      return false;
    } finally {
      setRefreshing(false);
    }
  }, [refreshing]);

  const installing = jobs.some((job) => job.status === "waiting" || job.status === "running");

  // The same object while the cart and the jobs stay as they are: the screens that read it are not drawn again
  // when the workspace renders for something else.
  return useSteady(
    { cart, jobs, shared, resolve, installing, refreshing },
    { addToCart, toggleInCart, setRowAgents, removeRow, setShared, submitCart, installNow, clearDone, forgetInstall, dismiss, retry, refreshDetails },
  );
}

export type Queue = ReturnType<typeof useQueue>;
