import { useState } from "react";
import { Download, Trash2 } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatTime } from "../i18n/format";
import { agentName } from "../desktop/agents";
import { Button } from "../ui/Button";
import { EmptyState } from "../ui/feedback";
import { SegmentedControl } from "../ui/Segmented";
import { actionLabel, filterEvents, groupByDay, readEvents, timeOf } from "./lists";
import { ErrorBox, LiveLine, SectionHead } from "./rows";

type Props = { history: unknown[]; refresh: () => Promise<unknown>; browse: () => void };

export function ActivitySection({ history, refresh, browse }: Props) {
  useLanguage();
  const [search, setSearch] = useState("");
  const [action, setAction] = useState<"all" | "install" | "remove">("all");
  const [refreshing, setRefreshing] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const events = readEvents(history);
  const shown = filterEvents(events, search, action);
  const groups = groupByDay(shown);

  const runRefresh = async () => {
    if (refreshing) return;
    setRefreshing(true);
    setFailure(null);
    try {
      await refresh();
    } catch (error) {
      setFailure(String(error));
    } finally {
      setRefreshing(false);
    }
  };

  return (
    <section id="settings-activity" className="settings-section" aria-labelledby="settings-activity-title">
      <SectionHead
        id="settings-activity-title"
        title={bilingual("Activity", "Etkinlik")}
        count={events.length}
        description={bilingual("Every install and removal QUV made, newest first.", "QUV’un yaptığı her kurulum ve kaldırma, en yenisi üstte.")}
        actions={
          <Button size="sm" loading={refreshing} onClick={() => void runRefresh()}>
            {bilingual("Refresh", "Yenile")}
          </Button>
        }
      />
      <div className="settings-filters">
        <input
          type="search"
          className="settings-search"
          aria-label={bilingual("Search activity", "Etkinlikte ara")}
          placeholder={bilingual("Search by tool or agent", "Araç veya ajan ara")}
          value={search}
          onChange={(event) => setSearch(event.currentTarget.value)}
        />
        <SegmentedControl
          label={bilingual("Event type", "İşlem türü")}
          value={action}
          onChange={setAction}
          options={[
            { value: "all", label: bilingual("All", "Tümü") },
            { value: "install", label: bilingual("Installs", "Kurulumlar") },
            { value: "remove", label: bilingual("Removals", "Kaldırmalar") },
          ]}
        />
      </div>
      <LiveLine>{countLabel(shown.length, ["event", "events"], "işlem")}</LiveLine>
      {failure ? (
        <ErrorBox title={bilingual("Could not refresh history.", "Geçmiş yenilenemedi.")} body={bilingual("Select Refresh to try again.", "Tekrar denemek için Yenile’yi seç.")} detail={failure} />
      ) : null}
      {events.length === 0 ? (
        <EmptyState
          title={bilingual("No activity yet", "Henüz etkinlik yok")}
          body={bilingual("Installs and removals appear here with the agent and time.", "Kurulumlar ve kaldırmalar ajan ve saatle burada görünür.")}
          actions={<Button onClick={browse}>{bilingual("Browse tools", "Araçlara göz at")}</Button>}
        />
      ) : shown.length === 0 ? (
        <EmptyState
          title={bilingual("No matching activity", "Eşleşen etkinlik yok")}
          body={bilingual("Try another tool or agent, or show every event.", "Başka bir araç ya da ajan dene veya tüm işlemleri göster.")}
          actions={
            <Button
              onClick={() => {
                setSearch("");
                setAction("all");
              }}
            >
              {bilingual("Show all activity", "Tüm etkinliği göster")}
            </Button>
          }
        />
      ) : (
        groups.map((group) => (
          <div key={group.key} className="settings-day">
            <h3 className="settings-group-title">{group.label}</h3>
            <ul className="settings-events">
              {group.events.map((event) => {
                const time = timeOf(event.at);
                return (
                  <li key={event.id} className="settings-event">
                    <span className="settings-event-time">{time === undefined ? "—" : formatTime(new Date(time))}</span>
                    {event.action === "remove" ? <Trash2 size={14} aria-hidden="true" /> : <Download size={14} aria-hidden="true" />}
                    <span className="settings-event-name">{event.name}</span>
                    <span className="settings-event-action">{actionLabel(event.action)}</span>
                    <span className="settings-event-agent">{agentName(event.agentId)}</span>
                  </li>
                );
              })}
            </ul>
          </div>
        ))
      )}
    </section>
  );
}
