import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual } from "../i18n/language";
import { toSiteError, type SiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { EmptyState } from "../ui/feedback";
import type { SupportCommands, Thread as ThreadData } from "./api";
import { checkReply, LIMITS } from "./checks";
import { dateText, LoadingNote, SupportBanner } from "./Desk";
import { Counter, type AccountHandlers } from "./NewRequest";
import { kindLabel, problemText, statusLabel, supportErrorText, type SupportContext } from "./texts";
import { ThreadMessages } from "./ThreadMessages";

const NOTICE_MS = 6000;

/** One request with its messages, the reply form and the request's actions. */
export function Thread({
  id,
  notice: firstNotice,
  commands,
  handlers,
  onLoaded,
  onBack,
}: {
  id: string;
  notice: string | null;
  commands: SupportCommands;
  handlers: AccountHandlers;
  onLoaded: (id: string) => void;
  onBack: () => void;
}) {
  const [thread, setThread] = useState<ThreadData | null>(null);
  const [loadError, setLoadError] = useState<SiteError | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(firstNotice);
  const [busy, setBusy] = useState(false);
  const [reply, setReply] = useState("");
  const [replyTried, setReplyTried] = useState(false);
  const [confirmShare, setConfirmShare] = useState(false);
  const loads = useRef(0);
  const onLoadedRef = useRef(onLoaded);
  onLoadedRef.current = onLoaded;

  const load = useCallback(() => {
    const number = ++loads.current;
    setLoadError(null);
    commands.ticket(id).then(
      (answer) => {
        if (number !== loads.current) return;
        setThread(answer);
        onLoadedRef.current(id);
      },
      (caught: unknown) => {
        if (number === loads.current) setLoadError(toSiteError(caught));
      },
    );
  }, [commands, id]);

  useEffect(() => {
    load();
    return () => {
      loads.current += 1;
    };
  }, [load]);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  const act = async (context: SupportContext, action: () => Promise<void>, done: string): Promise<boolean> => {
    setBusy(true);
    setFailure(null);
    try {
      await action();
      setNotice(done);
      return true;
    } catch (caught) {
      const error = toSiteError(caught);
      if (error.kind === "unauthenticated") handlers.signIn();
      else if (error.kind === "emailUnverified") handlers.verify();
      setFailure(supportErrorText(error, context));
      return false;
    } finally {
      setBusy(false);
      load();
    }
  };

  const back = (
    <Button variant="ghost" onClick={onBack}>
      {bilingual("My requests", "Kayıtlarım")}
    </Button>
  );

  if (!thread) {
    if (loadError?.kind === "notFound")
      return (
        <EmptyState
          title={bilingual("Request not found", "Kayıt bulunamadı")}
          body={bilingual("It may have been removed: resolved requests are kept for 180 days.", "Kaldırılmış olabilir: çözülen kayıtlar 180 gün saklanır.")}
          actions={<Button onClick={onBack}>{bilingual("Back to my requests", "Kayıtlarıma dön")}</Button>}
        />
      );
    if (loadError)
      return (
        <>
          {back}
          <EmptyState
            title={bilingual("This request did not load", "Bu kayıt yüklenemedi")}
            body={supportErrorText(loadError, "thread")}
            actions={<Button onClick={load}>{bilingual("Try again", "Tekrar dene")}</Button>}
          />
        </>
      );
    return <LoadingNote label={bilingual("Loading the request", "Kayıt yükleniyor")} />;
  }

  const { ticket, messages, topic } = thread;
  const resolved = ticket.status === "cozuldu";
  const replyCheck = checkReply(reply);
  const replyProblem = replyCheck.problem && (replyTried || replyCheck.problem === "card") ? problemText("reply", replyCheck.problem) : null;

  const sendReply = async () => {
    setReplyTried(true);
    if (replyCheck.problem) return;
    const sent = await act("reply", () => commands.reply(ticket.id, replyCheck.body), bilingual("Message sent.", "Mesaj gönderildi."));
    if (sent) {
      setReply("");
      setReplyTried(false);
    }
  };

  return (
    <article className="support-thread">
      {back}
      <header className="support-thread-head">
        <h2>{ticket.subject}</h2>
        <span className="support-status" data-status={ticket.status}>
          {statusLabel(ticket.status)}
        </span>
        <p className="support-row-meta">
          {ticket.no} · {kindLabel(ticket.kind)} · {bilingual(`Opened ${dateText(ticket.openedAt)}`, `Açıldı ${dateText(ticket.openedAt)}`)}
        </p>
        {!resolved ? (
          <div className="support-actions">
            <Button
              disabled={busy}
              onClick={() => void act("close", () => commands.close(ticket.id), bilingual("Marked as resolved.", "Çözüldü olarak işaretlendi."))}
            >
              {bilingual("Mark as resolved", "Çözüldü olarak işaretle")}
            </Button>
            {ticket.kind === "oneri" && !ticket.shareable && !topic ? (
              <Button disabled={busy} onClick={() => setConfirmShare(true)}>
                {bilingual("Allow sharing publicly", "Herkese açık paylaşıma izin ver")}
              </Button>
            ) : null}
          </div>
        ) : null}
      </header>
      {ticket.kind === "oneri" && ticket.shareable && !topic ? (
        <p className="support-note">
          {bilingual("You allowed this suggestion to be shared publicly under your name.", "Bu önerinin adınla herkese açık paylaşılmasına izin verdin.")}
        </p>
      ) : null}
      {topic ? (
        <p className="support-note">
          {bilingual("The team turned this suggestion into a community topic", "Ekip bu öneriyi bir topluluk konusuna çevirdi")} · ▲ {topic.votes} · 💬 {topic.replies}
        </p>
      ) : null}
      {notice ? (
        <p className="support-notice" role="status">
          {notice}
        </p>
      ) : null}
      {failure ? <SupportBanner text={failure} /> : null}
      <ThreadMessages messages={messages} />
      <form
        className="support-reply"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void sendReply();
        }}
      >
        {resolved ? (
          <p className="support-note">{bilingual("This request is resolved. Writing again reopens it.", "Bu kayıt çözüldü. Yeniden yazarsan tekrar açılır.")}</p>
        ) : null}
        <textarea
          aria-label={bilingual("Message", "Mesaj")}
          value={reply}
          rows={4}
          aria-invalid={replyProblem ? true : undefined}
          onChange={(event) => setReply(event.target.value)}
        />
        <Counter text={reply} limit={LIMITS.reply[1]} />
        {replyProblem ? (
          <p className="support-field-error" role="alert">
            {replyProblem}
          </p>
        ) : null}
        <Button type="submit" variant="primary" disabled={busy}>
          {resolved ? bilingual("Send and reopen", "Gönder ve yeniden aç") : bilingual("Send", "Gönder")}
        </Button>
      </form>
      <Dialog
        open={confirmShare}
        onClose={() => setConfirmShare(false)}
        title={bilingual("Share this suggestion publicly?", "Bu öneri herkese açık paylaşılsın mı?")}
        description={bilingual(
          "The team may publish it as a community topic under your name. This cannot be undone.",
          "Ekip onu adınla bir topluluk konusu olarak yayımlayabilir. Bu geri alınamaz.",
        )}
        footer={
          <>
            <Button onClick={() => setConfirmShare(false)}>{bilingual("Cancel", "Vazgeç")}</Button>
            <Button
              variant="primary"
              disabled={busy}
              onClick={() => {
                setConfirmShare(false);
                void act("share", () => commands.allowPublic(ticket.id), bilingual("Sharing allowed.", "Paylaşıma izin verildi."));
              }}
            >
              {bilingual("Allow", "İzin ver")}
            </Button>
          </>
        }
      />
    </article>
  );
}
