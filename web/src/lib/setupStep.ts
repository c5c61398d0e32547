import type { Agent, CatalogItem, SetupStep } from "../bridge/types";

/** One of a pick's setup steps with its place in the pick's list, which keys it. */
export type PlacedStep = { step: SetupStep; position: number };

export type SetupChoice = {
  steps: SetupStep[];
  /** The first step of the agent shown. */
  step: SetupStep | undefined;
  /** Every step of the agent shown, in display order: an agent can need several commands. */
  shown: PlacedStep[];
  /** The first step of each agent that has steps, in display order: one choice per agent. */
  choices: SetupStep[];
  /** Detected agents that have a step, and those that have none. */
  detected: Agent[];
  unsupported: Agent[];
  /** Every step runs in the user's project: the pick is a library, not an agent extension. */
  library: boolean;
};

/** Which of a staff pick's official setup steps to show first. */
export function chooseSetupStep(item: CatalogItem, agents: Agent[], native: boolean, chosen: string | undefined, preferred: string[]): SetupChoice {
  const steps = item.pick?.setup ?? [];
  const stepOf = (agentId: string | undefined) => (agentId ? steps.find((step) => step.agent === agentId) : undefined);
  const present = native ? agents.filter((agent) => agent.detected) : [];
  const detected = present.filter((agent) => stepOf(agent.id));
  const step =
    stepOf(chosen) ??
    preferred.map(stepOf).find(Boolean) ??
    detected.map((agent) => stepOf(agent.id)).find(Boolean) ??
    steps[0];
  return {
    steps,
    step,
    shown: steps.flatMap((entry, position) => (step && entry.agent === step.agent ? [{ step: entry, position }] : [])),
    choices: steps.filter((entry, position) => steps.findIndex((other) => other.agent === entry.agent) === position),
    detected,
    unsupported: present.filter((agent) => !stepOf(agent.id)),
    library: steps.length > 0 && steps.every((entry) => entry.agent === "project"),
  };
}
