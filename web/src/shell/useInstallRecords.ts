import { useCallback, useState } from "react";
import { bilingual } from "../i18n/language";
import type { DesktopApi } from "../desktop/api";
import type { Installed, Overview } from "../bridge/types";
import type { WorkspaceStore } from "../workspace/store";
import { backendFailure } from "../i18n/backendTexts";

type Inputs = {
  desktop: DesktopApi;
  store: WorkspaceStore;
  setOverview: (change: (current: Overview | null) => Overview | null) => void;
  showToast: (text: string, error?: boolean) => void;
  /** After a removal: what still shows the removed install lets it go. */
  onRemoved: (record: Installed) => void;
};

/** Turning an install record on or off and removing it; the record in work is busy meanwhile. */
export function useInstallRecords({ desktop, store, setOverview, showToast, onRemoved }: Inputs) {
  const [busyRecord, setBusyRecord] = useState<string | null>(null);

  const setInstallEnabled = useCallback(
    async (record: Installed, enabled: boolean): Promise<Installed> => {
      setBusyRecord(record.id);
      try {
        const answer = await desktop.setEnabled(record.id, enabled);
        store.invalidate();
        setOverview((current) =>
          current ? { ...current, installed: current.installed.map((entry) => (entry.id === record.id ? answer : entry)) } : current,
        );
        store.read().catch(() => undefined);
        return answer;
      } catch (failure) {
        throw backendFailure(failure);
      } finally {
        setBusyRecord(null);
      }
    },
    [desktop, store, setOverview],
  );

  const removeInstall = useCallback(
    async (record: Installed): Promise<void> => {
      setBusyRecord(record.id);
      try {
        const result = await store.changeThenRefresh(
          () => desktop.remove(record.id),
          () => {
            store.invalidate();
            setOverview((current) => (current ? { ...current, installed: current.installed.filter((entry) => entry.id !== record.id) } : current));
          },
        );
        onRemoved(record);
        if (result.refreshed) showToast(bilingual("Tool removed. Other installations are intact.", "Araç kaldırıldı. Diğer kurulumların korundu."));
        else
          showToast(
            bilingual("Tool removed. Refresh to try loading the latest history again.", "Araç kaldırıldı; güncel geçmiş alınamadı. Yenile düğmesiyle tekrar deneyebilirsin."),
            true,
          );
      } catch (failure) {
        throw backendFailure(failure);
      } finally {
        setBusyRecord(null);
      }
    },
    [desktop, store, setOverview, showToast, onRemoved],
  );

  return { busyRecord, setInstallEnabled, removeInstall };
}
