import { useEffect } from "react";
import type { CatalogItem } from "../bridge/types";
import type { DesktopCommands } from "../desktop/commands";
import { writesSettings, type ConfigProblem } from "../queue/settingsFile";
import { useAgentHealthSnapshot } from "../settings/healthStore";

/**
 * Why an agent's settings file cannot be read, from the agents' health, for the items on show that write
 * into it (servers). The health is read again whenever such an item comes up, so that a file mended in
 * the meantime is ready again.
 */
export function useConfigProblems(
  commands: Pick<DesktopCommands, "agentHealth">,
  inHost: boolean,
  shown: (CatalogItem | null | undefined)[],
): ConfigProblem {
  const { snapshot, store } = useAgentHealthSnapshot(commands);
  const writers = shown
    .filter((item): item is CatalogItem => !!item && writesSettings(item))
    .map((item) => item.id)
    .join("\n");
  useEffect(() => {
    if (inHost && writers) void store.read();
  }, [store, inHost, writers]);
  return (agentId) => {
    const row = snapshot.health?.find((agent) => agent.id === agentId);
    return row?.configStatus === "invalid" ? (row.configError ?? "") : undefined;
  };
}
