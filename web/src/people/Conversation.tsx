import { useCallback, useEffect, useRef, useState } from "react";
import { ChevronLeft, MoreHorizontal } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatDayLabel, formatTime } from "../i18n/format";
import { toSiteError } from "../site/errors";
import { activityInterval, VisibilityPoller } from "../community/poller";
import { Button, IconButton } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { Identicon } from "../ui/Identicon";
import { Menu } from "../ui/Menu";
import type { NotificationPollerImpl } from "../notifications/poller";
import type { MessagePerson, MessageThread, PeopleCommands, SiteMessage } from "../site/people";
import { Composer } from "./Composer";
import { accountGate, type PeopleOps } from "./gate";
import { ReportDialog, type ReportSubject } from "../community/ReportDialog";
import { messageReport } from "./report";
import {
  canUndo,
  isSiteMessage,
  mergeMessages,
  messageErrorText,
  REQUEST_WAITING,
  siteIdRange,
  UNDO_CHECK,
  waitingText,
  type LocalMessage,
  type ShownMessage,
} from "./messages";

export type ConversationEvents = {
  onBack: () => void;
  /** The conversation is gone (deleted, blocked or no longer found): the list drops it. */
  onGone: (id: number) => void;
  /** Marked read on the site. */
  onRead: (id: number) => void;
  /** A newer message: the list moves the conversation up with it as the preview. */
  onLatest: (id: number, message: SiteMessage) => void;
  /** A request was accepted: the box switches to the inbox, this conversation stays open. */
  onAccepted: (id: number) => void;
  /** The site refused a message because one's own request here is not accepted yet. */
  onAwaiting: (id: number) => void;
  openProfile: (person: MessagePerson) => void;
};

type Confirm = { action: "sil" | "engelle"; error: string | null; busy: boolean } | null;

let localCounter = 0;

/** Whether the other side has written any of the shown messages. */
const hasTheirs = (messages: ShownMessage[]) => messages.some((message) => isSiteMessage(message) && !message.mine);

/**
 * One conversation: its messages, polling for newer ones, sending with retry, undo, and the request actions.
 * While one's own request waits (`awaitingAcceptance`) and the other side has written nothing, the composer
 * gives way to why: the site takes nothing more until they accept, and their first message means they did.
 */
export function ConversationView({
  id,
  commands,
  ops,
  notifications,
  events,
  awaitingAcceptance = false,
}: {
  id: number;
  commands: PeopleCommands;
  ops: PeopleOps;
  notifications: NotificationPollerImpl;
  events: ConversationEvents;
  awaitingAcceptance?: boolean;
}) {
  useLanguage();
  const [thread, setThread] = useState<{ with: MessagePerson; state: string; more: boolean } | null>(null);
  const [messages, setMessages] = useState<ShownMessage[]>([]);
  const [failure, setFailure] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [confirm, setConfirm] = useState<Confirm>(null);
  const [busy, setBusy] = useState(false);
  const [reporting, setReporting] = useState<ReportSubject | null>(null);
  const messagesRef = useRef<ShownMessage[]>([]);
  messagesRef.current = messages;
  const stateRef = useRef<string>("");
  const lastActivity = useRef(Date.now());
  const gone = useRef(new Set<number>());
  const scroller = useRef<HTMLDivElement | null>(null);
  const eventsRef = useRef(events);
  eventsRef.current = events;

  const stickToBottom = useCallback((force: boolean) => {
    const element = scroller.current;
    if (!element) return;
    const near = element.scrollHeight - element.scrollTop - element.clientHeight <= 80;
    if (force || near) requestAnimationFrame(() => (element.scrollTop = element.scrollHeight));
  }, []);

  const markRead = useCallback(async () => {
    try {
      await commands.act(id, "okundu");
      notifications.pollSoon(0);
      eventsRef.current.onRead(id);
    } catch {
      // Being marked read again on the next open is harmless.
    }
  }, [commands, id, notifications]);

  const poller = useRef<VisibilityPoller | null>(null);
  if (!poller.current) {
    poller.current = new VisibilityPoller({
      interval: () => activityInterval(lastActivity.current),
      run: async (generation) => {
        const { highest } = siteIdRange(messagesRef.current);
        try {
          const answer = await commands.thread(id, highest, null);
          if (!poller.current?.current(generation)) return;
          const fresh = answer.items.filter((message) => !gone.current.has(message.id) && !messagesRef.current.some((shown) => shown.id === message.id));
          if (answer.state !== stateRef.current) {
            stateRef.current = answer.state;
            setThread((current) => (current ? { ...current, state: answer.state } : current));
          }
          if (fresh.length === 0) return;
          lastActivity.current = Date.now();
          setMessages((current) => mergeMessages(current, fresh, gone.current));
          stickToBottom(false);
          eventsRef.current.onLatest(id, fresh.reduce((a, b) => (b.id > a.id ? b : a)));
          if (answer.state !== "istek" && fresh.some((message) => !message.mine)) void markRead();
        } catch (error) {
          if (toSiteError(error).kind === "notFound" && poller.current?.current(generation)) {
            poller.current.stop();
            eventsRef.current.onGone(id);
          }
        }
      },
    });
  }

  const open = useCallback(async () => {
    setFailure(null);
    setThread(null);
    try {
      const answer: MessageThread = await commands.thread(id, null, null);
      stateRef.current = answer.state;
      lastActivity.current = Date.now();
      setThread({ with: answer.with, state: answer.state, more: answer.more });
      setMessages(mergeMessages([], answer.items, gone.current));
      stickToBottom(true);
      if (answer.state !== "istek") void markRead();
      poller.current?.start();
    } catch (error) {
      setFailure(messageErrorText(toSiteError(error)));
    }
  }, [commands, id, markRead, stickToBottom]);

  useEffect(() => {
    void open();
    const stopper = poller.current;
    return () => stopper?.stop();
  }, [open]);

  // Undo is offered for two minutes; the check runs again every 15 s even when nothing else changes.
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), UNDO_CHECK);
    return () => clearInterval(timer);
  }, []);

  const deliver = async (local: LocalMessage) => {
    try {
      const answer = await commands.reply(id, local.text);
      lastActivity.current = Date.now();
      setMessages((current) => mergeMessages(current.filter((message) => message.id !== local.id), [answer.message], gone.current));
      poller.current?.schedule();
      eventsRef.current.onLatest(id, answer.message);
    } catch (error) {
      const failure = toSiteError(error);
      const text = messageErrorText(failure);
      setMessages((current) => current.map((message) => (message.id === local.id ? { ...local, pending: false, failed: text } : message)));
      // A refusal because the request still waits is told where the composer was, unless the other side
      // has written, which keeps the composer.
      if (failure.code === REQUEST_WAITING && !hasTheirs(messagesRef.current)) eventsRef.current.onAwaiting(id);
      else setStatus(text);
    }
  };

  const send = async (text: string) => {
    if (!(await accountGate(ops, true, bilingual("Verify your email to write messages.", "Mesaj yazmak için e-postanı doğrula.")))) return false;
    const local: LocalMessage = { id: `t${++localCounter}`, mine: true, text, at: new Date().toISOString(), pending: true, failed: null };
    setStatus(null);
    setMessages((current) => [...current, local]);
    stickToBottom(true);
    void deliver(local);
    return true;
  };

  const retry = (local: LocalMessage) => {
    const again = { ...local, pending: true, failed: null };
    setMessages((current) => current.map((message) => (message.id === local.id ? again : message)));
    void deliver(again);
  };

  const undo = async (message: SiteMessage) => {
    try {
      await commands.undo(id, message.id);
      gone.current.add(message.id);
      setMessages((current) => current.filter((shown) => shown.id !== message.id));
    } catch (error) {
      const failure = toSiteError(error);
      setStatus(
        failure.kind === "notFound"
          ? bilingual("Messages can only be taken back in the first two minutes.", "Mesajlar yalnız ilk iki dakikada geri alınabilir.")
          : messageErrorText(failure),
      );
    }
  };

  const earlier = async () => {
    const { lowest } = siteIdRange(messagesRef.current);
    const element = scroller.current;
    const fromBottom = element ? element.scrollHeight - element.scrollTop : 0;
    try {
      const answer = await commands.thread(id, null, lowest);
      setMessages((current) => mergeMessages(current, answer.items, gone.current));
      setThread((current) => (current ? { ...current, more: answer.more } : current));
      requestAnimationFrame(() => {
        if (element) element.scrollTop = element.scrollHeight - fromBottom;
      });
    } catch (error) {
      setStatus(messageErrorText(toSiteError(error)));
    }
  };

  const accept = async () => {
    if (busy) return;
    setBusy(true);
    try {
      await commands.act(id, "kabul");
      await commands.act(id, "okundu").catch(() => undefined);
      notifications.pollSoon(0);
      stateRef.current = "acik";
      setThread((current) => (current ? { ...current, state: "acik" } : current));
      ops.flash(bilingual("Request accepted. You can reply now.", "İstek kabul edildi. Artık yanıt verebilirsin."));
      eventsRef.current.onAccepted(id);
    } catch (error) {
      setStatus(messageErrorText(toSiteError(error)));
    } finally {
      setBusy(false);
    }
  };

  const end = async (action: "sil" | "engelle") => {
    if (busy) return;
    setBusy(true);
    setConfirm((current) => (current ? { ...current, busy: true, error: null } : current));
    const name = thread?.with.name ?? "";
    try {
      await commands.act(id, action);
      setConfirm(null);
      notifications.pollSoon(0);
      ops.flash(action === "sil" ? bilingual("Conversation deleted.", "Sohbet silindi.") : bilingual(`${name} is blocked.`, `${name} engellendi.`));
      poller.current?.stop();
      eventsRef.current.onGone(id);
    } catch (error) {
      const text = messageErrorText(toSiteError(error));
      setConfirm((current) => (current ? { ...current, busy: false, error: text } : current));
      if (!confirm) setStatus(text);
    } finally {
      setBusy(false);
    }
  };

  if (failure) {
    return (
      <div className="dm-conversation" data-state="error">
        <p role="alert">{failure}</p>
        <Button onClick={events.onBack}>{bilingual("Try again", "Tekrar dene")}</Button>
      </div>
    );
  }
  if (!thread) {
    return (
      <div className="dm-conversation" aria-busy="true">
        <p role="status">{bilingual("Loading conversation…", "Sohbet yükleniyor…")}</p>
      </div>
    );
  }

  const person = thread.with;
  const name = person.name || bilingual("The other person", "Karşı taraf");
  const request = thread.state === "istek";
  const report = (message: number | null) => setReporting(messageReport(commands, id, message, name));
  const theirs = hasTheirs(messages);
  const held = awaitingAcceptance && !request && !theirs;
  let lastDay = "";
  return (
    <div className="dm-conversation" data-state={thread.state}>
      <header className="dm-conversation-head">
        <IconButton label={bilingual("Back to conversations", "Sohbetlere dön")} icon={<ChevronLeft size={16} aria-hidden="true" />} onClick={events.onBack} />
        <button type="button" className="dm-person" onClick={() => events.openProfile(person)}>
          <Identicon name={person.name} size={28} />
          <span className="dm-person-name">{person.name}</span>
          {person.staff ? <span className="dm-staff">{bilingual("QUV team", "QUV ekibi")}</span> : null}
          {person.handle ? <span className="dm-handle">@{person.handle}</span> : null}
        </button>
        <Menu
          label={bilingual("Conversation options", "Sohbet seçenekleri")}
          placement="bottom-end"
          items={[
            { id: "profile", label: bilingual("View profile", "Profili gör"), onSelect: () => events.openProfile(person) },
            ...(theirs ? [{ id: "report", label: bilingual("Report", "Şikâyet et"), onSelect: () => report(null) }] : []),
            { id: "delete", label: bilingual("Delete conversation", "Sohbeti sil"), tone: "danger", onSelect: () => setConfirm({ action: "sil", error: null, busy: false }) },
            { id: "block", label: bilingual("Block", "Engelle"), tone: "danger", onSelect: () => setConfirm({ action: "engelle", error: null, busy: false }) },
          ]}
          trigger={<IconButton label={bilingual("Conversation options", "Sohbet seçenekleri")} icon={<MoreHorizontal size={16} aria-hidden="true" />} />}
        />
      </header>
      <div className="dm-messages" ref={scroller}>
        {thread.more ? (
          <Button variant="ghost" size="sm" onClick={() => void earlier()}>
            {bilingual("Show earlier messages", "Önceki mesajları göster")}
          </Button>
        ) : null}
        <ol className="dm-list">
          {messages.map((message) => {
            const at = new Date(message.at);
            const valid = !Number.isNaN(at.getTime());
            const day = valid ? `${at.getFullYear()}-${at.getMonth()}-${at.getDate()}` : "";
            const dayLine = valid && day !== lastDay ? formatDayLabel(at) : null;
            if (valid) lastDay = day;
            const local = isSiteMessage(message) ? null : (message as LocalMessage);
            return (
              <li key={message.id} className="dm-message" data-mine={message.mine ? "" : undefined} data-message-id={String(message.id)}>
                {dayLine ? <p className="dm-day">{dayLine}</p> : null}
                <div className="dm-bubble">
                  <p className="dm-text">{message.text}</p>
                  <span className="dm-time">{valid ? formatTime(at) : ""}</span>
                  {local?.pending ? <span className="dm-pending">{bilingual("Sending…", "Gönderiliyor…")}</span> : null}
                  {local?.failed ? (
                    <span className="dm-failed">
                      {bilingual("Not sent.", "Gönderilmedi.")}{" "}
                      <Button variant="ghost" size="sm" onClick={() => retry(local)}>
                        {bilingual("Retry", "Tekrar dene")}
                      </Button>
                    </span>
                  ) : null}
                  {isSiteMessage(message) && !message.mine ? (
                    <Button variant="ghost" size="sm" onClick={() => report(message.id)}>
                      {bilingual("Report this message", "Bu mesajı şikâyet et")}
                    </Button>
                  ) : null}
                  {isSiteMessage(message) && canUndo(message, now) ? (
                    <Button variant="ghost" size="sm" aria-label={bilingual("Take back this message", "Bu mesajı geri al")} onClick={() => void undo(message)}>
                      {bilingual("Undo", "Geri al")}
                    </Button>
                  ) : null}
                </div>
              </li>
            );
          })}
        </ol>
      </div>
      <p className="dm-status" role="status" data-tone={status ? "danger" : undefined}>
        {status}
      </p>
      {request ? (
        <div className="dm-request">
          <p>
            {bilingual(
              `${name} wants to message you. Accept to reply. If you delete it, they are not told.`,
              `${name} sana mesaj yazmak istiyor. Yanıtlamak için kabul et. Silersen ona söylenmez.`,
            )}
          </p>
          <Button variant="primary" disabled={busy} onClick={() => void accept()}>
            {bilingual("Accept", "Kabul et")}
          </Button>
          <Button disabled={busy} onClick={() => setConfirm({ action: "sil", error: null, busy: false })}>
            {bilingual("Delete", "Sil")}
          </Button>
          <Button variant="danger" disabled={busy} onClick={() => setConfirm({ action: "engelle", error: null, busy: false })}>
            {bilingual("Block", "Engelle")}
          </Button>
        </div>
      ) : held ? (
        <div className="dm-request" data-waiting="">
          <p>{waitingText()}</p>
        </div>
      ) : (
        <Composer send={send} keep={`messages.draft.${id}`} />
      )}
      <Dialog
        open={confirm !== null}
        onClose={() => setConfirm(null)}
        size="sm"
        title={confirm?.action === "sil" ? bilingual("Delete this conversation?", "Bu sohbet silinsin mi?") : bilingual(`Block ${name}?`, `${name} engellensin mi?`)}
        description={
          confirm?.action === "sil"
            ? bilingual(
                `The messages disappear from your inbox. ${name} keeps their copy; if they write again, the conversation comes back with only the new messages.`,
                `Mesajlar gelen kutundan kalkar. ${name} kendi kopyasını tutar; yeniden yazarsa sohbet yalnız yeni mesajlarla geri gelir.`,
              )
            : bilingual(
                "You will no longer see each other or be able to message each other. Your connection and follows between you end and do not come back if you unblock later.",
                "Artık birbirinizi göremez ve mesajlaşamazsınız. Aranızdaki bağlantı ve takipler biter; engeli sonra kaldırsan da geri gelmez.",
              )
        }
        footer={
          <>
            <Button onClick={() => setConfirm(null)}>{bilingual("Cancel", "Vazgeç")}</Button>
            <Button variant="danger" disabled={confirm?.busy} onClick={() => confirm && void end(confirm.action)}>
              {confirm?.action === "sil" ? bilingual("Delete conversation", "Sohbeti sil") : bilingual("Block", "Engelle")}
            </Button>
          </>
        }
      >
        {confirm?.error ? <p role="alert">{confirm.error}</p> : null}
      </Dialog>
      <ReportDialog target={null} subject={reporting} onClose={() => setReporting(null)} onDone={ops.flash} onSignIn={() => void ops.requestSignIn("")} />
    </div>
  );
}
