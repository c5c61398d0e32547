import type { CatalogItem } from "../bridge/types";
import { installState, selectedAgents, type InstallState } from "../item/installState";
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

/**
 * What the dock's button says of the panel's state. An item installed in every agent chosen for it has nothing
 * left to install there: the dock says it is installed rather than offering Install (the panel lists the
 * other agents, and choosing one there brings Install back).
 */
function crumbState(state: InstallState): InstallState {
  return state.kind === "select" && state.reason === "done" ? { kind: "installed" } : state;
}

/** The dock's install button for the open item: the same state and action as its install panel. */
export function crumbInstall({ item, inputs, panelVisible, onManageAgents, onReadGuide }: Inputs): CrumbInstall {
  const state = crumbState(installState({ ...inputs, item }));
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
