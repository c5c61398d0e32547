import { bilingual } from "../i18n/language";
import { formatShortDate } from "../i18n/format";
import { SITE_HOST } from "../config/site";
import type { AccountListState } from "../site/accountList";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import type { Desk as DeskData, DeskTime, TicketSummary } from "./api";
import { MAX_OPEN } from "./checks";
import { kindLabel, reportReasonLabel, reportStateLabel, reportTargetLabel, statusLabel, supportErrorText, supportUnavailable } from "./texts";

/** The day of a desk time, or "—" when the site wrote none. */
export function dateText(at: DeskTime): string {
  return at > 0 ? formatShortDate(new Date(at)) : "—";
}

export function LoadingNote({ label }: { label: string }) {
  return (
    <div className="support-skeleton" role="status" aria-label={label}>
      <Skeleton shape="text" width="60%" />
      <Skeleton shape="block" height={64} />
    </div>
  );
}

function Banner({ text, onRetry }: { text: string; onRetry?: () => void }) {
  return (
    <div className="support-banner" role="alert">
      <span>{text}</span>
      {onRetry ? <Button size="sm" onClick={onRetry}>{bilingual("Try again", "Tekrar dene")}</Button> : null}
    </div>
  );
}

export { Banner as SupportBanner };

function sortedTickets(tickets: TicketSummary[]): TicketSummary[] {
  return [...tickets].sort((a, b) => b.updatedAt - a.updatedAt);
}

/** The list of one's requests and filed reports, with what shows while it loads or fails. */
export function Desk({
  desk,
  opened,
  onNew,
  onOpen,
}: {
  desk: AccountListState<DeskData>;
  opened: ReadonlySet<string>;
  onNew: () => void;
  onOpen: (id: string) => void;
}) {
  const retry = () => desk.reload();
  if (!desk.data) {
    if (desk.error && supportUnavailable(desk.error)) {
      const preview = desk.error.kind === "desktopOnly";
      return (
        <EmptyState
          title={bilingual("Support is not open yet", "Destek masası henüz açık değil")}
          body={
            preview
              ? bilingual("Help & support works in the QUV skills desktop app.", "Yardım ve destek QUV skills masaüstü uygulamasında çalışır.")
              : bilingual(`The support desk is coming to ${SITE_HOST}. Please try again later.`, `Destek masası yakında ${SITE_HOST}’da. Lütfen daha sonra tekrar dene.`)
          }
          actions={preview ? null : <Button onClick={retry}>{bilingual("Try again", "Tekrar dene")}</Button>}
        />
      );
    }
    if (desk.error)
      return (
        <EmptyState
          title={bilingual("Your requests did not load", "Kayıtların yüklenemedi")}
          body={supportErrorText(desk.error, "desk")}
          actions={<Button onClick={retry}>{bilingual("Try again", "Tekrar dene")}</Button>}
        />
      );
    return <LoadingNote label={bilingual("Loading your requests", "Kayıtların yükleniyor")} />;
  }
  const { tickets, reports } = desk.data;
  const open = tickets.filter((ticket) => ticket.status !== "cozuldu").length;
  const full = open >= MAX_OPEN;
  const newButton = (
    <Button variant="primary" onClick={onNew} disabled={full}>
      {bilingual("New request", "Yeni kayıt")}
    </Button>
  );
  return (
    <>
      {desk.error ? <Banner text={supportErrorText(desk.error, "desk")} onRetry={retry} /> : null}
      {tickets.length === 0 ? (
        <EmptyState
          title={bilingual("No requests yet", "Henüz kaydın yok")}
          body={bilingual(
            "When something does not work or you have an idea, write to the team. Answers arrive here.",
            "Bir şey çalışmadığında ya da bir fikrin olduğunda ekibe yaz. Yanıtlar burada görünür.",
          )}
          actions={newButton}
        />
      ) : (
        <section className="support-requests">
          <header className="support-section-head">
            <h2>
              {bilingual("My requests", "Kayıtlarım")} <span className="support-count">{tickets.length}</span>
            </h2>
            {newButton}
          </header>
          {full ? (
            <p className="support-note">
              {bilingual(
                `You have ${MAX_OPEN} open requests, the most at a time. Mark one as resolved to open another.`,
                `Aynı anda en fazla ${MAX_OPEN} açık kaydın olabilir. Yenisini açmak için birini çözüldü olarak işaretle.`,
              )}
            </p>
          ) : null}
          <ul className="support-list">
            {sortedTickets(tickets).map((ticket) => (
              <li key={ticket.id}>
                <button type="button" className="support-row" onClick={() => onOpen(ticket.id)}>
                  <span className="support-row-subject">{ticket.subject}</span>
                  <span className="support-row-meta">
                    {ticket.no} · {kindLabel(ticket.kind)} · {bilingual(`Updated ${dateText(ticket.updatedAt)}`, `Güncellendi ${dateText(ticket.updatedAt)}`)}
                  </span>
                  {ticket.unread && !opened.has(ticket.id) ? (
                    <span className="support-unread">{bilingual("New reply", "Yeni yanıt")}</span>
                  ) : null}
                  <span className="support-status" data-status={ticket.status}>
                    {statusLabel(ticket.status)}
                  </span>
                </button>
              </li>
            ))}
          </ul>
          {!full && open > 0 ? (
            <p className="support-note">{bilingual(`${open} of ${MAX_OPEN} open at a time.`, `Aynı anda açık ${open}/${MAX_OPEN} kayıt.`)}</p>
          ) : null}
        </section>
      )}
      {reports.length > 0 ? (
        <section className="support-reports">
          <h2>
            {bilingual("Reports you filed", "Şikâyet ettiklerin")} <span className="support-count">{reports.length}</span>
          </h2>
          <p className="support-note">
            {bilingual(
              "What happened to the content and people you reported. Who reported is never shown to them.",
              "Şikâyet ettiğin içerik ve kişilerin durumu. Şikâyet edenin kim olduğu onlara hiç gösterilmez.",
            )}
          </p>
          <ul className="support-list">
            {reports.map((report, index) => (
              <li key={index} className="support-report">
                <span>{reportTargetLabel(report.target)}</span>
                <span>{reportReasonLabel(report.reason)}</span>
                <span>{bilingual(`Reported ${dateText(report.at)}`, `Şikâyet ${dateText(report.at)}`)}</span>
                <span className="support-status">{reportStateLabel(report.status)}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </>
  );
}
