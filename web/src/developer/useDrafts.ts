import { useCallback, useEffect, useRef, useState } from "react";
import { isBlankDraft, updateDraft, type Draft } from "./draft";
import { DraftStore } from "./store";

export type SaveState = "saved" | "saving" | "error";

const SAVE_DELAY_MS = 250;

/**
 * The portal's drafts: loaded once, saved 250 ms after the last change, and written once more without
 * blank drafts when the portal closes (it is left or unmounted); a page closed while a save waits writes at once. A refused write keeps the drafts in memory and reports "error".
 */
export function useDrafts(active = true) {
  const [drafts, setDrafts] = useState<Draft[]>(() => DraftStore.load());
  const [saveState, setSaveState] = useState<SaveState>("saved");
  const latest = useRef(drafts);
  const changed = useRef(false);
  latest.current = drafts;

  useEffect(() => {
    if (!changed.current) return;
    setSaveState("saving");
    const timer = window.setTimeout(() => setSaveState(DraftStore.save(latest.current) ? "saved" : "error"), SAVE_DELAY_MS);
    // A window closed before the timer fires still keeps the last change.
    const flush = () => DraftStore.save(latest.current);
    window.addEventListener("pagehide", flush);
    return () => {
      window.clearTimeout(timer);
      window.removeEventListener("pagehide", flush);
    };
  }, [drafts]);

  useEffect(() => {
    if (!active) return;
    return () => {
      DraftStore.save(latest.current.filter((draft) => !isBlankDraft(draft)));
    };
  }, [active]);

  const change = useCallback((next: (current: Draft[]) => Draft[]) => {
    changed.current = true;
    setDrafts(next);
  }, []);

  const update = useCallback(
    (id: string, patch: Partial<Draft>, rebuild = false) =>
      change((current) => current.map((draft) => (draft.id === id ? updateDraft(draft, patch, rebuild) : draft))),
    [change],
  );
  const replace = useCallback((draft: Draft) => change((current) => current.map((item) => (item.id === draft.id ? draft : item))), [change]);
  const add = useCallback((draft: Draft) => change((current) => [draft, ...current]), [change]);
  const remove = useCallback((id: string) => change((current) => current.filter((draft) => draft.id !== id)), [change]);

  return { drafts, saveState, update, replace, add, remove };
}
