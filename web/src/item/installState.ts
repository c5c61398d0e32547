import type { Agent, CatalogItem } from "../bridge/types";
import { downloadPercent, type InstallJob } from "../queue/model";
import { settingsProblem, type ConfigProblem } from "../queue/settingsFile";

export type RowState = "unavailable" | "installed" | "installing" | "queued" | "unreadable" | "ready";
/** `problem` says why an "unreadable" agent's settings file cannot take the item. */
export type AgentRow = { agent: Agent; state: RowState; selected: boolean; problem?: string };

export type InstallSituation = {
  item: CatalogItem;
  agents: Agent[];
  /** The page runs inside the desktop host. */
  native: boolean;
  targets: string[];
  installedOn: (agentId: string) => boolean;
  jobFor: (agentId: string) => InstallJob | undefined;
  configProblem?: ConfigProblem;
};

export type InstallState =
  | { kind: "setup" }
  | { kind: "source" }
  | { kind: "installing"; progress: number | undefined; queued: boolean }
  | { kind: "agents" }
  | { kind: "install"; count: number }
  | { kind: "installed" }
  | { kind: "select"; reason: "unavailable" | "unreadable" | "done" | "none" };

/** How far a job is: done counts 100, a download its share, anything else nothing. */
export function jobPercent(job: Pick<InstallJob, "stage" | "bytes" | "total">): number | undefined {
  return job.stage === "done" ? 100 : downloadPercent(job.bytes, job.total);
}

/**
 * The destinations the panel lists: detected agents in the host, the first four in the preview. An
 * agent whose settings file cannot be read is not ready for an item that writes into it.
 */
export function agentRows({ item, agents, native, targets, installedOn, jobFor, configProblem }: InstallSituation): AgentRow[] {
  const listed = native ? agents.filter((agent) => agent.detected) : agents.slice(0, 4);
  return listed.map((agent) => {
    const job = jobFor(agent.id);
    const problem = agent.detected ? settingsProblem(item, agent.id, configProblem) : undefined;
    const state: RowState = !agent.detected
      ? "unavailable"
      : installedOn(agent.id)
        ? "installed"
        : job?.status === "running"
          ? "installing"
          : job?.status === "waiting"
            ? "queued"
            : problem !== undefined
              ? "unreadable"
              : "ready";
    return { agent, state, selected: targets.includes(agent.id) && state === "ready", ...(state === "unreadable" ? { problem } : {}) };
  });
}

export function selectedAgents(situation: InstallSituation): string[] {
  return agentRows(situation)
    .filter((row) => row.selected)
    .map((row) => row.agent.id);
}

/** What the item's install can do now; the panel and the dock's crumb button both read it. */
export function installState(situation: InstallSituation): InstallState {
  const { item, native, targets } = situation;
  if (!item.install) return item.pick?.setup?.length ? { kind: "setup" } : { kind: "source" };
  const rows = agentRows(situation);
  const busy = rows.find((row) => row.state === "installing" || row.state === "queued");
  if (busy) {
    const job = situation.jobFor(busy.agent.id);
    const running = job?.status === "running";
    return { kind: "installing", progress: running && job ? jobPercent(job) : undefined, queued: !running };
  }
  if (!native || !rows.some((row) => row.agent.detected)) return { kind: "agents" };
  const selected = rows.filter((row) => row.selected).length;
  if (selected > 0) return { kind: "install", count: selected };
  if (rows.every((row) => row.state === "installed")) return { kind: "installed" };
  const detectedIds = rows.filter((row) => row.agent.detected).map((row) => row.agent.id);
  if (targets.some((target) => !detectedIds.includes(target))) return { kind: "select", reason: "unavailable" };
  if (rows.some((row) => row.state === "unreadable" && targets.includes(row.agent.id))) return { kind: "select", reason: "unreadable" };
  if (targets.length > 0 && targets.every((target) => rows.find((row) => row.agent.id === target)?.state !== "ready")) return { kind: "select", reason: "done" };
  return { kind: "select", reason: "none" };
}
