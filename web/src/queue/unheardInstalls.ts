import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from "react";
import type { DesktopApi, UnheardInstall } from "../desktop/api";
import type { Installed } from "../bridge/types";
import { kept } from "../restart/kept";
import { jobName } from "./keptQueue";
import type { InstallJob } from "./model";

type Answer = NonNullable<UnheardInstall["answer"]>;

/**
 * What the window says of the installs a page before this one asked for and did not hear the end of, each by the
 * ticket that page gave its call: `known`, once it has answered, every such install it knows of (under way, or
 * answered and not yet taken by a page); `answers`, each answer it has told, then or since.
 */
type Unheard = { known: ReadonlySet<string> | null; answers: ReadonlyMap<string, Answer> };

/** Hears the window's answers from the start of a page it started again; the listener is in place before it asks. */
function useUnheardInstalls(desktop: DesktopApi, restarted: boolean): Unheard {
  const [unheard, setUnheard] = useState<Unheard>(() => ({ known: null, answers: new Map() }));
  useEffect(() => {
    if (!restarted) return;
    let live = true;
    let stop: (() => void) | undefined;
    const hear = (installs: UnheardInstall[], listed: boolean) =>
      setUnheard((current) => {
        const answers = new Map(current.answers);
        for (const { ticket, answer } of installs) if (answer) answers.set(ticket, answer);
        return { known: listed ? new Set(installs.map((install) => install.ticket)) : current.known, answers };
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
 * The jobs under way for the page before whose end the window has told (`settled`, with the answer of that very
 * call), and those it does not know of (`unknown`): kept as under way an instant before the page before asked for
 * them, they never started. An answer ends only the job whose call it answers, never another job of the same tool
 * and agent (one retried since, say).
 */
function heardJobs(jobs: readonly InstallJob[], unheard: Unheard): { settled: { job: InstallJob; answer: Answer }[]; unknown: InstallJob[] } {
  const settled: { job: InstallJob; answer: Answer }[] = [];
  const unknown: InstallJob[] = [];
  for (const job of jobs) {
    if (!job.elsewhere || job.status !== "running") continue;
    const answer = job.ticket === undefined ? undefined : unheard.answers.get(job.ticket);
    if (answer) settled.push({ job, answer });
    else if (unheard.known && (job.ticket === undefined || !unheard.known.has(job.ticket))) unknown.push(job);
  }
  return { settled, unknown };
}

/**
 * The tickets of the answers this page has taken: no job of theirs is under way any more (its end is in the
 * queue, or the job is gone), so the window may forget them.
 */
function takenAnswers(jobs: readonly InstallJob[], unheard: Unheard): string[] {
  return [...unheard.answers.keys()].filter((ticket) => !jobs.some((job) => job.ticket === ticket && job.status === "running"));
}

type UnheardJobs = {
  desktop: DesktopApi;
  restarted: boolean;
  /** The kept queue is not back yet: its jobs are not in `jobs`. */
  holding: boolean;
  jobs: readonly InstallJob[];
  setJobs: Dispatch<SetStateAction<InstallJob[]>>;
  installed: (job: InstallJob, record: Installed) => Promise<void>;
  failed: (job: InstallJob, failure: unknown) => void;
};

/**
 * Ends the jobs a page before this one left under way with the answers the window hands over, and tells the
 * window each answer this page has taken. Used after the queue is kept on each change: the window lets an answer
 * go only once the job's end is kept, so a page that ends before that leaves the answer to the next.
 */
export function useUnheardJobs({ desktop, restarted, holding, jobs, setJobs, installed, failed }: UnheardJobs): void {
  const unheard = useUnheardInstalls(desktop, restarted);
  useEffect(() => {
    if (holding) return;
    const { settled, unknown } = heardJobs(jobs, unheard);
    if (settled.length === 0 && unknown.length === 0) return;
    for (const job of unknown) kept().lost(jobName(job.item, job.agentId));
    const gone = new Set(unknown.map((job) => job.id));
    const heard = new Set(settled.map(({ job }) => job.id));
    setJobs((current) => current.filter((job) => !gone.has(job.id)).map((job) => (heard.has(job.id) ? { ...job, elsewhere: undefined } : job)));
    for (const { job, answer } of settled) {
      if (answer.ok && answer.value) void installed(job, answer.value);
      else failed(job, answer.error);
    }
  }, [holding, jobs, unheard, installed, failed, setJobs]);

  const told = useRef(new Set<string>());
  useEffect(() => {
    if (holding) return;
    for (const ticket of takenAnswers(jobs, unheard)) {
      if (told.current.has(ticket)) continue;
      told.current.add(ticket);
      // Not told, the window hands the answer to a later page, which has no job under way for it and lets it go.
      desktop.unheardInstallTaken(ticket).catch(() => undefined);
    }
  }, [holding, jobs, unheard, desktop]);
}
