import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { formatTime } from "../../i18n/format";
import { communityMemberLabel } from "../../site/community";
import { toSiteError, type SiteError } from "../../site/errors";
import { Button } from "../../ui/Button";
import { Skeleton } from "../../ui/feedback";
import { ChoiceSwitch } from "../ChoiceSwitch";
import { PersonName } from "../display";
import type { ManageCommands } from "./api";
import { auditDays, auditLine, auditPhrase, type AuditEntry, type AuditKind } from "./audit";
import { manageErrorText, sectionUnavailable } from "./errorText";
import { appendPage } from "./members";

const KINDS: { key: AuditKind | null; en: string; tr: string }[] = [
  { key: null, en: "All", tr: "Tümü" },
  { key: "members", en: "Members", tr: "Üyeler" },
  { key: "topics", en: "Topics", tr: "Konular" },
  { key: "chat", en: "Chat", tr: "Sohbet" },
  { key: "settings", en: "Settings", tr: "Ayarlar" },
];

/** The owner's log of what the moderators did, newest first, by day. */
export function AuditLog({ communityId, commands }: { communityId: string; commands: Pick<ManageCommands, "audit"> }) {
  useLanguage();
  const [entries, setEntries] = useState<(AuditEntry & { id: string })[] | null>(null);
  const [next, setNext] = useState<string | null>(null);
  const [error, setError] = useState<SiteError | null>(null);
  const [moreError, setMoreError] = useState<string | null>(null);
  const [kind, setKind] = useState<AuditKind | null>(null);
  const generation = useRef(0);
  const load = useCallback(
    async (before: string | null) => {
      const mine = generation.current;
      try {
        const page = await commands.audit(communityId, before);
        if (mine !== generation.current) return;
        const rows = page.items.map((entry) => ({ ...entry, id: String(entry.id) }));
        setEntries((held) => appendPage(before ? (held ?? []) : [], rows));
        setNext(page.next ?? null);
        setError(null);
        setMoreError(null);
      } catch (failure) {
        if (mine !== generation.current) return;
        if (before) setMoreError(manageErrorText(toSiteError(failure), "log"));
        else setError(toSiteError(failure));
      }
    },
    [commands, communityId],
  );
  useEffect(() => {
    void load(null);
    return () => {
      generation.current += 1;
    };
  }, [load]);

  if (error && sectionUnavailable(error))
    return (
      <section className="manage-empty">
        <h4>{bilingual("The log is not available", "Kayıt açılamadı")}</h4>
        <p>{manageErrorText(error, "log")}</p>
      </section>
    );
  if (error)
    return (
      <section>
        <p className="manage-error">{manageErrorText(error, "log")}</p>
        <Button onClick={() => void load(null)}>{bilingual("Try again", "Yeniden dene")}</Button>
      </section>
    );
  const days = auditDays(entries ?? [], kind);
  return (
    <section className="manage-log">
      <p className="manage-hint">
        {bilingual(
          "Only the owner sees the log. Entries are kept for 90 days; deleted content itself is not kept.",
          "Kaydı yalnız sahip görür. Kayıtlar 90 gün tutulur; silinen içeriğin kendisi saklanmaz.",
        )}
      </p>
      <ChoiceSwitch
        label={bilingual("Kind of action", "İşlem türü")}
        choices={KINDS.map((entry) => ({ key: entry.key, label: bilingual(entry.en, entry.tr) }))}
        chosen={kind}
        onChoose={setKind}
      />
      {entries === null ? (
        <div aria-busy="true" className="manage-placeholder">
          {[0, 1, 2].map((row) => (
            <Skeleton key={row} width="100%" height={28} />
          ))}
        </div>
      ) : null}
      {entries && days.length === 0 ? (
        entries.length > 0 ? (
          <p className="manage-hint">{bilingual("No entries of this kind", "Bu türde kayıt yok")}</p>
        ) : (
          <div className="manage-empty">
            <h4>{bilingual("No entries yet", "Henüz kayıt yok")}</h4>
            <p>{bilingual("What the moderators do shows up here.", "Moderatörlerin işleri burada görünür.")}</p>
          </div>
        )
      ) : null}
      {days.map((day) => (
        <div key={day.label}>
          <h5>{day.label}</h5>
          <ul>
            {day.entries.map((entry) => {
              const line = auditLine(entry);
              return (
                <li key={entry.id} data-action={entry.action}>
                  <span className="manage-hint">{formatTime(new Date(entry.at))}</span> {entry.actor ? (
                    <PersonName person={entry.actor} name={entry.actor.name || entry.actor.handle || communityMemberLabel()} />
                  ) : (
                    <span>{bilingual("Deleted account", "Silinmiş hesap")}</span>
                  )}{" "}
                  <span>{auditPhrase(entry)}</span>{" "}
                  <span className="manage-badge" data-tone={line.destructive ? "danger" : undefined}>
                    {bilingual(KINDS.find((k) => k.key === line.kind)!.en, KINDS.find((k) => k.key === line.kind)!.tr)}
                  </span>
                </li>
              );
            })}
          </ul>
        </div>
      ))}
      {moreError ? <p className="manage-error">{moreError}</p> : null}
      {next ? <Button onClick={() => void load(next)}>{bilingual("Show older entries", "Daha eski kayıtlar")}</Button> : null}
    </section>
  );
}
