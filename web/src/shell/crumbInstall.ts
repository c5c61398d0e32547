import type { CatalogItem } from "../bridge/types";
import { installState, selectedAgents } from "../item/installState";
import type { CrumbInstall } from "./Chrome";
import type { installInputsFor } from "./installInputs";

type Inputs = {
  item: CatalogItem;
  /** The same inputs the item page's install panel has. */
  inputs: ReturnType<typeof installInputsFor>;
  /** The install panel is in view; the dock's button then stays quiet unless it reports progress. */
  panelVisible: boolean;
  onManageAgents: () => void;
  /** Shows the item's guide (its overview section). */
  onReadGuide: () => void;
};

/** The dock's install button for the open item: the same state and action as its install panel. */
export function crumbInstall({ item, inputs, panelVisible, onManageAgents, onReadGuide }: Inputs): CrumbInstall {
  const state = installState({ ...inputs, item });
  const rail = () => document.querySelector<HTMLElement>(".detail-rail");
  const bring = (selector: string) => {
    rail()?.scrollIntoView?.({ block: "nearest" });
    rail()?.querySelector<HTMLElement>(selector)?.focus();
  };
  return {
    state,
    quiet: panelVisible && state.kind !== "installing" && state.kind !== "installed",
    onAction: () => {
      if (state.kind === "install") inputs.onInstall(selectedAgents({ ...inputs, item }));
      else if (state.kind === "agents") onManageAgents();
      else if (state.kind === "source") onReadGuide();
      else if (state.kind === "setup") bring('.install-panel [data-state="setup"]');
      else if (state.kind === "select") bring(".install-panel-row input:not([disabled])");
    },
  };
}
