import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual } from "../i18n/language";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Overview } from "../bridge/types";
import type { RecipeCheck } from "../item/ItemSheet";
import { findPick } from "../picks/picks";
import { detectedAgents, targetAgent } from "../queue/model";
import { useKeptDraft } from "../restart/useKeptDraft";
import { isKeptText } from "../lib/keptItems";

type Inputs = {
  desktop: DesktopApi;
  /** Puts a resolved item in place of the old one in the shown catalog page. */
  replaceInPage: (item: CatalogItem) => void;
  showToast: (text: string, error?: boolean) => void;
  onInspected: () => void;
};

/**
 * The item sheet's selection with its recipe check, and the destinations chosen for the sheet and
 * the detail page (reset to the default destination whenever the item or the default changes).
 */
export function useItemSelection({ desktop, replaceInPage, showToast, onInspected }: Inputs) {
  const [selected, setSelected] = useState<CatalogItem | null>(null);
  const [recipe, setRecipe] = useState<RecipeCheck>("idle");
  const [retries, setRetries] = useState(0);
  const focusBefore = useRef<Element | null>(null);
  const selectedId = useRef<string | null>(null);
  selectedId.current = selected?.id ?? null;

  const openItem = useCallback(
    (item: CatalogItem | null) => {
      setSelected((current) => {
        if (item && !current) focusBefore.current = document.activeElement;
        return item;
      });
      if (item?.install) onInspected();
    },
    [onInspected],
  );

  // An item opened without a recipe inside the host has it resolved while the sheet shows.
  const needsRecipe = selected !== null && desktop.inHost && !selected.install;
  const checkedId = needsRecipe ? selected.id : null;
  useEffect(() => {
    if (!checkedId || !selected) {
      setRecipe("idle");
      return;
    }
    setRecipe("checking");
    desktop.resolveItem(selected).then(
      (resolved) => {
        if (selectedId.current !== checkedId) return;
        setRecipe("idle");
        if (resolved?.install) {
          setSelected((current) => (current?.id === resolved.id ? resolved : current));
          replaceInPage(resolved);
        }
      },
      () => {
        if (selectedId.current === checkedId) setRecipe("failed");
      },
    );
  }, [checkedId, retries]);

  /** Opens a catalog item named by a link or a notification in the item sheet. */
  const openTool = useCallback(
    async (key: string) => {
      const trimmed = key.trim();
      const pick = findPick(trimmed);
      const attempts: (() => Promise<CatalogItem | undefined>)[] = [];
      if (pick) attempts.push(() => desktop.item(pick.id).then((item) => item ?? pick, () => pick));
      else {
        attempts.push(() => desktop.item(trimmed));
        if (!trimmed.includes(":")) attempts.push(() => desktop.item(`quv-live:${trimmed}`));
      }
      let failure: unknown;
      for (const attempt of attempts) {
        try {
          const item = await attempt();
          if (item) return openItem(item);
        } catch (error) {
          failure = error;
        }
      }
      const notFound = failure === undefined || String(failure) === "Catalog entry was not found.";
      showToast(notFound ? bilingual("This tool could not be found.", "Bu araç bulunamadı.") : String(failure), true);
    },
    [desktop, openItem, showToast],
  );

  return {
    selected,
    openItem,
    recipe,
    retryRecipe: () => setRetries((n) => n + 1),
    openTool,
    focusBefore,
  };
}

type Chosen = { key: string; targets: string[] } | null;

/** More agents than the application knows; a longer list was not kept by the page. */
const MOST_TARGETS = 64;

const isChosen = (value: unknown): value is Chosen => {
  const chosen = value as Chosen;
  return (
    !!chosen &&
    typeof chosen === "object" &&
    isKeptText(chosen.key) &&
    Array.isArray(chosen.targets) &&
    chosen.targets.length <= MOST_TARGETS &&
    chosen.targets.every(isKeptText)
  );
};

/**
 * The chosen destinations of one open item, starting at (and reset to) the default destination; kept under
 * `keep` for a page started again, which opens the item again with the agents that were ticked.
 */
export function useTargets(overview: Overview | null, itemId: string | undefined, keep: string): [string[], (targets: string[]) => void] {
  const fallback = targetAgent(overview);
  const detected = detectedAgents(overview);
  const [chosen, setChosen] = useKeptDraft<Chosen>(keep, null, { accept: isChosen, name: () => bilingual("Install to", "Kurulacak ajanlar") });
  const key = `${itemId ?? ""}|${fallback ?? ""}`;
  const targets = (chosen?.key === key ? chosen.targets : fallback ? [fallback] : []).filter((id) => detected.includes(id));
  return [targets, (next) => setChosen({ key, targets: next })];
}
