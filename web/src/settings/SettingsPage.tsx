import { useEffect } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import type { Overview } from "../bridge/types";
import { useAgentHealthSnapshot } from "./healthStore";
import { useRowSave } from "./useRowSave";
import { GeneralSection } from "./GeneralSection";
import { AgentsSection } from "./AgentsSection";
import { InstalledSection } from "./InstalledSection";
import { ActivitySection } from "./ActivitySection";
import { PrivacySlot } from "./PrivacySlot";
import { ReportsSection } from "./ReportsSection";
import { VoteButtons } from "./VoteButtons";
import { appUpdateClientFor } from "./update/useAppUpdate";
import { UpdateRows } from "./update/UpdateRows";

/**
 * Where the page lands when it is opened for one of its parts: the element brought into view and the one that
 * takes the focus. A section comes to the top and its heading is focused; the default install destination
 * (which the finder's hint asks for) is a field, which comes to the middle and is focused itself.
 */
const FOCUS_TARGETS: Record<string, { shown: string; focused: string; block: ScrollLogicalPosition }> = {
  privacy: { shown: "#settings-privacy", focused: "#settings-privacy h2", block: "start" },
  agents: { shown: "#settings-agents", focused: "#settings-agents h2", block: "start" },
  installed: { shown: "#settings-installed", focused: "#settings-installed h2", block: "start" },
  activity: { shown: "#settings-activity", focused: "#settings-activity h2", block: "start" },
  destination: { shown: "#settings-target", focused: "#settings-target", block: "center" },
};

/** The Settings area; it is built only while the area shows. */
export function SettingsScreen() {
  const root = useRoot();
  if (root.view !== "settings" || !root.overview) return null;
  return <SettingsPage overview={root.overview} />;
}

function SettingsPage({ overview }: { overview: Overview }) {
  useLanguage();
  const root = useRoot();
  const { desktop, commands } = useServices();
  const rows = useRowSave();
  // The Reports section reads the health when it mounts; a second read here would send it twice.
  const health = useAgentHealthSnapshot(commands);
  const focus = root.settingsFocus;

  useEffect(() => {
    const target = focus ? FOCUS_TARGETS[focus] : undefined;
    if (!target) return;
    const frame = requestAnimationFrame(() => {
      document.querySelector(target.shown)?.scrollIntoView?.({ block: target.block, behavior: "instant" as ScrollBehavior });
      document.querySelector<HTMLElement>(target.focused)?.focus({ preventScroll: true });
    });
    return () => cancelAnimationFrame(frame);
  }, [focus]);

  const openFolder = (id: string) => desktop.openFolder(id);
  const browse = () => root.navigate("skills");

  return (
    <div className="settings-page">
      <header className="settings-page-head">
        <h1 id="settings-title" tabIndex={-1}>
          {bilingual("Settings", "Ayarlar")}
        </h1>
        <p className="settings-lede">
          {bilingual("Appearance, agents, reports and everything QUV has installed on this computer.", "Görünüm, ajanlar, raporlar ve QUV’un bu bilgisayara kurduğu her şey.")}
        </p>
        {!desktop.inHost ? (
          <p className="settings-note">
            {bilingual(
              "This is the browser preview. Agent detection, installs, health checks and task reports run in the QUV desktop app, so those sections stay empty here.",
              "Bu tarayıcı önizlemesi. Ajan bulma, kurulum, sağlık denetimi ve görev raporları QUV masaüstü uygulamasında çalışır; bu bölümler burada boş kalır.",
            )}
          </p>
        ) : null}
      </header>
      <GeneralSection
        overview={overview}
        inHost={desktop.inHost}
        motion={root.motion}
        rows={rows}
        savePreferences={root.savePreferences}
        setMotion={root.setMotion}
        openFolder={openFolder}
        onSetup={root.openSetup}
        updates={<UpdateRows client={appUpdateClientFor(desktop)} />}
      />
      <PrivacySlot />
      <AgentsSection
        overview={overview}
        inHost={desktop.inHost}
        health={health.snapshot}
        refreshHealth={() => health.store.read()}
        rescan={root.rescan}
        openFolder={openFolder}
      />
      <ReportsSection onChanged={() => void root.reload().catch(() => undefined)} />
      <InstalledSection
        records={overview.installed}
        busyRecord={root.busyRecord}
        getItem={(id) => desktop.item(id)}
        openItem={root.openItem}
        setEnabled={root.setInstallEnabled}
        remove={root.removeInstall}
        refresh={root.reload}
        browse={browse}
        votes={(record) => <VoteButtons toolId={record.itemId} name={record.name || record.itemId} agentId={record.agentId} />}
      />
      <ActivitySection history={overview.history} refresh={root.reload} browse={browse} />
    </div>
  );
}
