import { useEffect, useState } from "react";
import type { DesktopApi, UnheardInstall } from "../desktop/api";
import type { InstallJob } from "./model";

/**
 * What the window says of the installs a page before this one asked for and did not hear the end of: `known`,
 * once it has answered, every such install it knows of (under way or answered); `answers`, each answer it has
 * handed over, then or since.
 */
export type Unheard = { known: ReadonlySet<string> | null; answers: ReadonlyMap<string, UnheardInstall> };

const keyOf = (itemId: string, agentId: string) => JSON.stringify([itemId, agentId]);

/** Hears the window's answers from the start of a page it started again; the listener is in place before it asks. */
export function useUnheardInstalls(desktop: DesktopApi, restarted: boolean): Unheard {
  const [unheard, setUnheard] = useState<Unheard>(() => ({ known: null, answers: new Map() }));
  useEffect(() => {
    if (!restarted) return;
    let live = true;
    let stop: (() => void) | undefined;
    const hear = (installs: UnheardInstall[], listed: boolean) =>
      setUnheard((current) => {
        const answers = new Map(current.answers);
        for (const install of installs) if (install.answer) answers.set(keyOf(install.itemId, install.agentId), install);
        return { known: listed ? new Set(installs.map((install) => keyOf(install.itemId, install.agentId))) : current.known, answers };
      });
    void desktop
      .onUnheardInstall((install) => hear([install], false))
      .then((unlisten) => {
        if (!live) return unlisten();
        stop = unlisten;
        return desktop.unheardInstalls().then(
          (installs) => live && hear(installs, true),
          () => live && hear([], true),
        );
      });
    return () => {
      live = false;
      stop?.();
    };
  }, [desktop, restarted]);
  return unheard;
}

/**
 * The jobs under way for the page before whose end the window has told (`settled`, with the answer), and those it
 * does not know of (`unknown`): kept as under way an instant before the page before asked for them, they never
 * started.
 */
export function heardJobs(jobs: readonly InstallJob[], unheard: Unheard): { settled: { job: InstallJob; answer: NonNullable<UnheardInstall["answer"]> }[]; unknown: InstallJob[] } {
  const settled: { job: InstallJob; answer: NonNullable<UnheardInstall["answer"]> }[] = [];
  const unknown: InstallJob[] = [];
  for (const job of jobs) {
    if (!job.elsewhere || job.status !== "running") continue;
    const key = keyOf(job.item.id, job.agentId);
    const answer = unheard.answers.get(key)?.answer;
    if (answer) settled.push({ job, answer });
    else if (unheard.known && !unheard.known.has(key)) unknown.push(job);
  }
  return { settled, unknown };
}
