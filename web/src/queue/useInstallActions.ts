import { useCallback, useState, type MutableRefObject } from "react";
import { bilingual } from "../i18n/language";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Overview, Preferences } from "../bridge/types";
import type { WorkspaceStore } from "../workspace/store";
import { targetAgent } from "./model";
import type { Queue } from "./useQueue";

type Inputs = {
  desktop: DesktopApi;
  queue: Queue;
  overview: MutableRefObject<Overview | null>;
  store: WorkspaceStore;
  savePreferences: (patch: Partial<Preferences>) => Promise<Preferences>;
  showToast: (text: string, error?: boolean) => void;
};

/** Install buttons and the agent scan: the default destination, or the dialog that asks for one. */
export function useInstallActions({ desktop, queue, overview, store, savePreferences, showToast }: Inputs) {
  const [destinationItem, setDestinationItem] = useState<CatalogItem | null>(null);
  const [scanning, setScanning] = useState(false);

  const installItem = useCallback(
    (item: CatalogItem) => {
      if (!desktop.inHost) return void queue.installNow([item], []);
      const target = targetAgent(overview.current);
      if (target) queue.installNow([item], [target]);
      else setDestinationItem(item);
    },
    [desktop.inHost, queue, overview],
  );

  /** The dialog's pick: saved as the default destination, then queued. */
  const pickDestination = async (agentId: string) => {
    const item = destinationItem;
    await savePreferences({ target: agentId });
    setDestinationItem(null);
    if (item) queue.installNow([item], [agentId]);
  };

  const rescan = useCallback((): Promise<void> => {
    setScanning(true);
    return store
      .read()
      .then(
        () =>
          showToast(
            desktop.inHost
              ? bilingual("Agent list updated.", "Ajan listesi güncellendi.")
              : bilingual("Agent scanning runs in the desktop app.", "Gerçek ajan taraması masaüstü uygulamasında çalışır."),
          ),
        (failure: unknown) => showToast(String(failure), true),
      )
      .finally(() => setScanning(false));
  }, [store, desktop.inHost, showToast]);

  return { destinationItem, closeDestination: () => setDestinationItem(null), pickDestination, installItem, rescan, scanning };
}
