import type { Agent, CatalogItem } from "../bridge/types";

/** What Browse hands the finder: the install target, the detected install agents and the queue. */
export type FinderInputs = {
  target: string | undefined;
  installAgents: Agent[];
  installedOn: (itemId: string, agentId: string) => boolean;
  hasJob: (itemId: string, agentId: string) => boolean;
  onInstall: (item: CatalogItem, agentId: string) => void;
  onOpenQueue: () => void;
  /** Takes the user to where the default install destination is chosen. */
  onChooseDestination: () => void;
};
