import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { agentName } from "../desktop/agents";
import type { Agent, CatalogItem } from "../bridge/types";
import { OfficialSetup } from "../item/OfficialSetup";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { Spinner } from "../ui/feedback";
import type { Suggestion } from "../desktop/finderCommands";
import { siteLink } from "./rules";

/** A suggestion chosen for installing, with where its install goes. */
export type InstallChoice = {
  suggestion: Suggestion;
  item: CatalogItem;
  /** Installed through the agent's own command, shown rather than run. */
  official: boolean;
  destination: Agent | undefined;
  /** The agent the lookup was made for. */
  lookupAgent: string | null;
};

type Recipe = { state: "checking" } | { state: "ready"; item: CatalogItem } | { state: "unavailable" };

/** Installs one suggestion: the official setup steps, or a confirmation once its recipe is known. */
export function FinderInstallDialog({
  choice,
  installAgents,
  onOpenPage,
  onConfirm,
  onClose,
}: {
  choice: InstallChoice;
  installAgents: Agent[];
  onOpenPage: (url: string) => void;
  onConfirm: (item: CatalogItem, agentId: string) => void;
  onClose: () => void;
}) {
  useLanguage();
  const { desktop } = useServices();
  const { suggestion, item, official, destination } = choice;
  const [recipe, setRecipe] = useState<Recipe>(() => (item.install ? { state: "ready", item } : { state: "checking" }));

  useEffect(() => {
    if (official || item.install) return;
    let live = true;
    desktop.resolveItem(item).then(
      (resolved) => live && setRecipe(resolved?.install ? { state: "ready", item: resolved } : { state: "unavailable" }),
      () => live && setRecipe({ state: "unavailable" }),
    );
    return () => {
      live = false;
    };
  }, []);

  const name = destination ? destination.name || agentName(destination.id) : "";
  const ready = !official && recipe.state === "ready" && destination ? { item: recipe.item, agentId: destination.id } : null;
  const closeText = official ? bilingual("Close", "Kapat") : bilingual("Cancel", "Vazgeç");
  return (
    <Dialog
      open
      size="sm"
      onClose={onClose}
      title={bilingual(`Install ${suggestion.title}`, `${suggestion.title} kur`)}
      description={
        official
          ? bilingual("Installed through your agent with the publisher’s official command.", "Yayıncının resmî komutuyla ajanın üzerinden kurulur.")
          : bilingual(`Install to ${name}.`, `${name} ajanına kurulur.`)
      }
      footer={
        <>
          <Button onClick={onClose}>{closeText}</Button>
          {ready ? (
            <Button variant="primary" onClick={() => onConfirm(ready.item, ready.agentId)}>
              {bilingual("Confirm install", "Kurulumu onayla")}
            </Button>
          ) : recipe.state === "checking" && !official ? null : (
            <Button onClick={() => onOpenPage(siteLink(suggestion))}>{bilingual("Open on site", "Sitede aç")}</Button>
          )}
        </>
      }
    >
      {official ? (
        <OfficialSetup item={item} agents={installAgents} native preferred={[]} initialAgent={choice.lookupAgent ?? undefined} />
      ) : recipe.state === "checking" ? (
        <p className="finder-install-checking" role="status">
          <Spinner size="sm" />
          {bilingual("Checking the install source…", "Kurulum kaynağı denetleniyor…")}
        </p>
      ) : ready ? (
        <div className="finder-install-source">
          <p translate="no">{ready.item.repo || ready.item.source}</p>
          {suggestion.setup?.[1] ? <p>{suggestion.setup[1]}</p> : null}
        </div>
      ) : (
        <p className="finder-install-unavailable">{bilingual("Desktop installation is unavailable for this item.", "Bu öğe için masaüstü kurulumu kullanılamıyor.")}</p>
      )}
    </Dialog>
  );
}
