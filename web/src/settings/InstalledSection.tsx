import { useState, type ReactNode } from "react";
import { Power, Trash2 } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatShortDate } from "../i18n/format";
import { agentName } from "../desktop/agents";
import type { CatalogItem, Installed } from "../bridge/types";
import { Badge } from "../ui/labels";
import { Button, IconButton } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { EmptyState } from "../ui/feedback";
import { SegmentedControl } from "../ui/Segmented";
import { UpdatedMarker } from "../item/UpdateNotes";
import { useLatestVersions } from "../updates/hooks";
import { backendText } from "../i18n/backendTexts";
import { filterRecords, recordKind, recordName, recordPath, timeOf, type RecordKind } from "./lists";
import { refusedRemovalAdvice } from "./removalRefusal";
import { ErrorBox, LiveLine, SectionHead } from "./rows";

type Props = {
  records: Installed[];
  busyRecord: string | null;
  getItem: (id: string) => Promise<CatalogItem | undefined>;
  openItem: (item: CatalogItem) => void;
  setEnabled: (record: Installed, enabled: boolean) => Promise<unknown>;
  remove: (record: Installed) => Promise<void>;
  refresh: () => Promise<unknown>;
  browse: () => void;
  /** The usefulness votes of a record, while measurement is on. */
  votes?: (record: Installed) => ReactNode;
};

type Operation = "inspect" | "toggle" | "remove" | "refresh";
/** A failed operation: its text, and the record a removal was refused for. */
type Failure = { text: string; removing?: Installed };

export function installDate(at: unknown): string {
  const time = typeof at === "string" ? timeOf(at) : undefined;
  return time === undefined ? bilingual("Unknown date", "Bilinmeyen tarih") : formatShortDate(new Date(time));
}

export function InstalledSection({ records, busyRecord, getItem, openItem, setEnabled, remove, refresh, browse, votes }: Props) {
  useLanguage();
  const [search, setSearch] = useState("");
  const [kind, setKind] = useState<"all" | RecordKind>("all");
  const [operation, setOperation] = useState<Operation | null>(null);
  const [message, setMessage] = useState("");
  const [failure, setFailure] = useState<Failure | null>(null);
  const [confirm, setConfirm] = useState<Installed | null>(null);
  const latest = useLatestVersions(records.map((record) => record.itemId));

  const shown = filterRecords(records, search, kind);
  const agents = new Set(records.map((record) => record.agentId)).size;
  const blocked = operation !== null || busyRecord !== null;

  const run = async (op: Operation, work: () => Promise<string | void>) => {
    if (blocked) return;
    setOperation(op);
    setFailure(null);
    try {
      const text = await work();
      if (text) setMessage(text);
    } catch (error) {
      // The line of the action before would read as this one's outcome.
      setMessage("");
      setFailure({ text: String(error) });
    } finally {
      setOperation(null);
    }
  };

  const inspect = (record: Installed) =>
    run("inspect", async () => {
      const item = await getItem(record.itemId);
      if (!item) throw bilingual("This tool could not be found.", "Bu araç katalogda bulunamadı.");
      openItem(item);
    });

  const toggle = (record: Installed) =>
    run("toggle", async () => {
      const name = recordName(record);
      const agent = agentName(record.agentId);
      await setEnabled(record, !!record.disabled);
      return record.disabled
        ? bilingual(`${name} is on again in ${agent}.`, `${name}, ${agent} ajanında yeniden açık.`)
        : bilingual(`${name} is off in ${agent}. Turn it on to use it again.`, `${name}, ${agent} ajanında kapalı. Yeniden kullanmak için aç.`);
    });

  const confirmRemove = async () => {
    const record = confirm;
    if (!record || operation) return;
    setOperation("remove");
    setFailure(null);
    try {
      await remove(record);
      setMessage(bilingual(`${recordName(record)} was removed from ${agentName(record.agentId)}.`, `${recordName(record)}, ${agentName(record.agentId)} ajanından kaldırıldı.`));
      requestAnimationFrame(() => document.getElementById("settings-installed-title")?.focus());
    } catch (error) {
      setMessage("");
      setFailure({ text: String(error), removing: record });
    } finally {
      setConfirm(null);
      setOperation(null);
    }
  };

  // A removal refused to keep changed files cannot succeed on a second try: the box says why and what to do.
  const advice = failure?.removing ? refusedRemovalAdvice(failure.text, failure.removing) : null;

  const live =
    operation === "inspect"
      ? bilingual("Opening tool details…", "Araç ayrıntıları açılıyor…")
      : busyRecord !== null
        ? bilingual("Updating tool…", "Araç güncelleniyor…")
        : message || bilingual(`${shown.length} of ${records.length}`, `${records.length} kurulumdan ${shown.length}`);

  return (
    <section id="settings-installed" className="settings-section" aria-labelledby="settings-installed-title">
      <SectionHead
        id="settings-installed-title"
        title={bilingual("Installed tools", "Kurulu araçlar")}
        count={records.length}
        description={
          records.length > 0
            ? bilingual(
                `Skills and MCP servers QUV installed, across ${countLabel(agents, ["agent", "agents"], "ajan")}.`,
                `QUV’un ${agents} ajana kurduğu skill’ler ve MCP sunucuları.`,
              )
            : bilingual("Skills and MCP servers QUV installs show up here.", "QUV’un kurduğu skill’ler ve MCP sunucuları burada görünür.")
        }
        actions={
          <Button size="sm" disabled={blocked} onClick={() => void run("refresh", async () => {
            await refresh();
            return bilingual("Installed list updated.", "Kurulu araç listesi güncellendi.");
          })}>
            {bilingual("Refresh", "Yenile")}
          </Button>
        }
      />
      <div className="settings-filters">
        <input
          type="search"
          className="settings-search"
          aria-label={bilingual("Search installed tools", "Kurulu araçlarda ara")}
          placeholder={bilingual("Search by tool, agent or path", "Araç, ajan veya yol ara")}
          value={search}
          onChange={(event) => setSearch(event.currentTarget.value)}
        />
        <SegmentedControl
          label={bilingual("Type", "Tür")}
          value={kind}
          onChange={setKind}
          options={[
            { value: "all", label: bilingual("All", "Tümü") },
            { value: "skill", label: bilingual("Skills", "Skill’ler") },
            { value: "mcp", label: "MCP" },
          ]}
        />
      </div>
      <LiveLine>{live}</LiveLine>
      {failure ? (
        <ErrorBox
          title={bilingual("The operation could not complete.", "İşlem tamamlanamadı.")}
          body={bilingual("Nothing was changed. Check the details and try again.", "Hiçbir şey değişmedi. Ayrıntılara bakıp tekrar dene.")}
          detail={advice ? undefined : failure.text}
        >
          {advice ? (
            <>
              <p className="settings-error-body">{backendText(failure.text)}</p>
              <p className="settings-error-body">{advice}</p>
            </>
          ) : null}
        </ErrorBox>
      ) : null}
      {records.length === 0 ? (
        <EmptyState
          title={bilingual("Nothing installed yet", "Henüz kurulu araç yok")}
          body={bilingual("Find a skill or MCP server in Browse and install it into one of your agents.", "Göz at’ta bir skill ya da MCP sunucusu bul ve ajanlarından birine kur.")}
          actions={<Button onClick={browse}>{bilingual("Browse tools", "Araçlara göz at")}</Button>}
        />
      ) : shown.length === 0 ? (
        <EmptyState
          title={bilingual("No matching installs", "Eşleşen kurulum yok")}
          body={bilingual("Try another tool, agent or path.", "Başka bir araç, ajan ya da yol dene.")}
          actions={
            <Button
              onClick={() => {
                setSearch("");
                setKind("all");
              }}
            >
              {bilingual("Clear filters", "Filtreleri temizle")}
            </Button>
          }
        />
      ) : (
        <table className="settings-table">
          <thead>
            <tr>
              <th scope="col">{bilingual("Tool", "Araç")}</th>
              <th scope="col">{bilingual("Type", "Tür")}</th>
              <th scope="col">{bilingual("Agent", "Ajan")}</th>
              <th scope="col">{bilingual("Installed", "Kuruldu")}</th>
              <th scope="col">
                <span className="ui-sr-only">{bilingual("Actions", "İşlemler")}</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {shown.map((record) => {
              const name = recordName(record);
              const agent = agentName(record.agentId);
              const path = recordPath(record);
              return (
                <tr key={record.id} data-record={record.id}>
                  <td>
                    <button type="button" className="settings-link" onClick={() => void inspect(record)}>
                      {name}
                    </button>
                    {record.disabled ? <Badge tone="neutral">{bilingual("Off", "Kapalı")}</Badge> : null}
                    <UpdatedMarker elementId={`settings-updated-${record.id}`} latest={latest[record.itemId]} installedAt={typeof record.at === "string" ? record.at : ""} />
                    <div className="settings-path">{path ? <code>{path}</code> : bilingual("No path recorded", "Yol kaydedilmemiş")}</div>
                    {votes?.(record)}
                  </td>
                  <td>
                    <Badge kind={recordKind(record)} />
                  </td>
                  <td>{agent}</td>
                  <td>{installDate(record.at)}</td>
                  <td className="settings-table-actions">
                    <IconButton
                      label={record.disabled ? bilingual(`Turn ${name} on in ${agent}`, `${name} aracını ${agent} ajanında aç`) : bilingual(`Turn ${name} off in ${agent}`, `${name} aracını ${agent} ajanında kapat`)}
                      icon={<Power size={16} aria-hidden="true" />}
                      onClick={() => void toggle(record)}
                    />
                    <IconButton
                      label={bilingual(`Remove ${name} from ${agent}`, `${name} aracını ${agent} ajanından kaldır`)}
                      icon={<Trash2 size={16} aria-hidden="true" />}
                      onClick={() => {
                        if (!blocked) setConfirm(record);
                      }}
                    />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <p className="settings-footnote">
        {bilingual("Only installs made through QUV are listed. Tools you added by hand stay untouched.", "Yalnızca QUV ile yapılan kurulumlar listelenir. Elle eklediğin araçlara dokunulmaz.")}
      </p>
      <Dialog
        open={confirm !== null}
        size="sm"
        dismissible={operation !== "remove"}
        onClose={() => {
          if (operation !== "remove") setConfirm(null);
        }}
        title={confirm ? bilingual(`Remove ${recordName(confirm)}?`, `${recordName(confirm)} kaldırılsın mı?`) : ""}
        description={
          confirm
            ? bilingual(
                `Only the install in ${agentName(confirm.agentId)} is removed. Other agents keep their copy, and the rest of the agent’s files, with any change made since, stays as it is.`,
                `Yalnızca ${agentName(confirm.agentId)} içindeki kurulum kaldırılır. Diğer ajanlar kendi kopyasını korur; ajan dosyalarının geri kalanı, sonradan yapılan değişikliklerle birlikte olduğu gibi kalır.`,
              )
            : undefined
        }
        footer={
          <>
            <Button disabled={operation === "remove"} onClick={() => setConfirm(null)}>
              {bilingual("Cancel", "Vazgeç")}
            </Button>
            <Button variant="danger" loading={operation === "remove"} onClick={() => void confirmRemove()}>
              {bilingual("Remove", "Kaldır")}
            </Button>
          </>
        }
      >
        {confirm && recordPath(confirm) ? <code>{recordPath(confirm)}</code> : null}
      </Dialog>
    </section>
  );
}
