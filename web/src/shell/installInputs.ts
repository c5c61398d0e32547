import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Overview } from "../bridge/types";
import type { InstallPanelInputs } from "../item/InstallPanel";
import { isInstalled, unfinishedJob } from "../queue/model";
import type { ConfigProblem } from "../queue/settingsFile";
import type { Queue } from "../queue/useQueue";

type Context = {
  overview: Overview | null;
  desktop: DesktopApi;
  queue: Queue;
  targets: string[];
  onTargets: (targets: string[]) => void;
  onManageAgents: () => void;
  showToast: (text: string, error?: boolean) => void;
  configProblem: ConfigProblem;
};

/** The install panel's inputs for one item, from the workspace, the queue and the chosen destinations. */
export function installInputsFor(item: CatalogItem, context: Context): Omit<InstallPanelInputs, "item" | "level" | "onReadGuide"> {
  const { overview, desktop, queue } = context;
  return {
    agents: overview?.agents ?? [],
    native: desktop.inHost,
    targets: context.targets,
    onTargets: context.onTargets,
    installedOn: (agentId) => isInstalled(overview?.installed ?? [], item.id, agentId),
    jobFor: (agentId) => {
      const job = unfinishedJob(queue.jobs, item.id, agentId);
      return job && job.status !== "error" ? job : undefined;
    },
    configProblem: context.configProblem,
    inCart: queue.cart.some((row) => row.item.id === item.id),
    onCart: () => queue.toggleInCart(item),
    onInstall: (agentIds) => void queue.installNow([item], agentIds),
    onManageAgents: context.onManageAgents,
    onOpenSource: () => desktop.openSource(item.id).catch((failure: unknown) => context.showToast(String(failure), true)),
  };
}
