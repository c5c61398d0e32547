import { Fragment, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { Flag, Lock, Trash2 } from "lucide-react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, locale, useLanguage } from "../i18n/language";
import { formatLongDate, formatTime } from "../i18n/format";
import { useServices } from "../services";
import { useSession } from "../site/session";
import { Button, IconButton } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { ChatComposer } from "./ChatComposer";
import { deletable, dividerIndex, isSiteMessage, newDay, startsGroup, type ChatMessage, type ChatSender } from "./chatMessages";
import { ChatRoom, type ChatAnswer } from "./chatRoom";
import type { CommunityShare } from "./CommunityView";
import { ErrorBlock, PersonName, profileAddress, reducedMotion, StaffMark } from "./display";
import { communityErrorText } from "./errors";
import { mentions, splitMentions } from "./mentions";
import { useRoot } from "../navigation/rootContext";

const NEAR_BOTTOM_PX = 80;
const WRITE_IN_CHAT = { en: "write in the chat", tr: "sohbete yazmak" };

function MessageText({ text }: { text: string }) {
  const root = useRoot();
  return (
    <p className="chat-text">
      {splitMentions(text).map((part, index) =>
        "handle" in part ? (
          <button key={index} type="button" className="chat-mention" onClick={() => root.openLink(profileAddress(part.handle))}>
            @{part.handle}
          </button>
        ) : (
          <Fragment key={index}>{part.text}</Fragment>
        ),
      )}
    </p>
  );
}

/** The chat of a community for its members: messages, polling, sending, deleting and mentions. */
export function CommunityChat({
  id,
  name,
  canWrite,
  slow,
  owner,
  share,
  moderation,
  room: given,
}: {
  id: string;
  name: string;
  canWrite: boolean;
  slow: number;
  owner: ChatSender | null;
  share: CommunityShare;
  /** The moderators' action beside a message; `remove` takes the message out of the list. */
  moderation?: (message: { id: string; mine: boolean; sender: ChatSender | null }, remove: () => void) => ReactNode;
  /** Tests hand in their own room. */
  room?: ChatRoom;
}) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gate = gateState(session);
  const scroller = useRef<HTMLDivElement | null>(null);
  const composerField = useRef<HTMLTextAreaElement | null>(null);
  const [room] = useState(
    () =>
      given ??
      new ChatRoom(
        {
          api: {
            load: (after, before) => siteExtras.chat(id, after, before) as Promise<ChatAnswer>,
            send: (text) => siteExtras.sendChat(id, text) as Promise<ChatMessage>,
            read: (last) => siteExtras.chatRead(id, last),
            remove: (message) => siteExtras.deleteChatMessage(id, message),
          },
          nearBottom: () => {
            const element = scroller.current;
            return !element || element.scrollHeight - element.scrollTop - element.clientHeight < NEAR_BOTTOM_PX;
          },
        },
        slow,
      ),
  );
  const state = useSyncExternalStore(room.subscribe, room.snapshot);
  const [now, setNow] = useState(() => Date.now());
  const [confirming, setConfirming] = useState<number | null>(null);
  const [deleting, setDeleting] = useState(false);
  const [deleteErrors, setDeleteErrors] = useState<Record<number, string>>({});

  useEffect(() => {
    void room.open();
    return () => room.leave();
  }, [room]);

  // Scroll as the last change asked: to the end, to the divider, or keeping the distance from the bottom.
  useLayoutEffect(() => {
    const element = scroller.current;
    const intent = state.intent;
    if (!element || intent === null) return;
    if (intent === "end") element.scrollTop = element.scrollHeight;
    else if (intent === "divider") {
      const divider = element.querySelector<HTMLElement>(".chat-divider");
      element.scrollTop = divider ? divider.offsetTop - 8 : element.scrollHeight;
    } else element.scrollTop = element.scrollHeight - element.clientHeight - intent.distance;
    room.scrolled();
  }, [state.messages, state.intent, room]);

  // The delete icon of an own message lives for two minutes; look again every 15 s while one qualifies.
  const anyDeletable = canWrite && state.messages.some((message) => deletable(message, now));
  useEffect(() => {
    if (!anyDeletable) return;
    const timer = setInterval(() => setNow(Date.now()), 15_000);
    return () => clearInterval(timer);
  }, [anyDeletable]);

  const ownHandle = state.messages.find((message) => message.mine && isSiteMessage(message) && message.sender?.handle)?.sender?.handle ?? undefined;

  if (state.status === "error" && state.error) {
    const error = state.error;
    if (error.kind === "forbidden" || error.kind === "notFound") {
      return (
        <div className="community-locked-panel">
          <Lock size={20} aria-hidden="true" />
          <p>{communityErrorText(error, "chat")}</p>
        </div>
      );
    }
    return (
      <ErrorBlock
        text={error.kind === "unauthenticated" ? bilingual("Sign in to continue.", "Devam etmek için giriş yap.") : bilingual("The chat could not load.", "Sohbet yüklenemedi.")}
        onRetry={() => void room.open()}
      />
    );
  }

  const divider = dividerIndex(state.messages, state.lastRead);
  const remove = async (messageId: number) => {
    setDeleting(true);
    const failed = await room.deleteOwn(messageId);
    setDeleting(false);
    setConfirming(null);
    if (failed) setDeleteErrors((current) => ({ ...current, [messageId]: failed }));
    else composerField.current?.focus();
  };

  return (
    <section className="community-chat" aria-label={bilingual(`Chat of ${name}`, `${name} sohbeti`)}>
      <div
        ref={scroller}
        className="chat-scroller"
        onScroll={() => {
          const element = scroller.current;
          if (element && element.scrollHeight - element.scrollTop - element.clientHeight < NEAR_BOTTOM_PX) room.reachedBottom();
        }}
      >
        {state.more ? (
          <Button
            loading={state.loadingOlder}
            onClick={() => {
              const element = scroller.current;
              void room.loadOlder(element ? element.scrollHeight - element.scrollTop - element.clientHeight : 0);
            }}
          >
            {bilingual("Load earlier messages", "Önceki mesajları yükle")}
          </Button>
        ) : null}
        {state.status === "loading" ? (
          <ul className="chat-list" aria-busy="true">
            {[0, 1, 2, 3].map((index) => (
              <li key={index}>
                <Skeleton width="60%" height={32} />
              </li>
            ))}
          </ul>
        ) : state.messages.length === 0 ? (
          <p className="community-quiet">{bilingual("Nobody has written here yet. Say hello first.", "Burada henüz kimse yazmadı. İlk merhaba senden olsun.")}</p>
        ) : (
          <ul className="chat-list">
            {state.messages.map((message, index) => {
              const previous = state.messages[index - 1];
              const site = isSiteMessage(message);
              const header = startsGroup(previous, message);
              const at = new Date(message.at);
              const senderName = message.mine
                ? bilingual("You", "Sen")
                : message.sender
                  ? message.sender.name || message.sender.handle || bilingual("Community member", "Topluluk üyesi")
                  : bilingual("Deleted account", "Silinmiş hesap");
              const messageId = site ? (message.id as number) : null;
              return (
                <Fragment key={String(message.id)}>
                  {newDay(previous, message) ? (
                    <li className="chat-day" role="separator">
                      {formatLongDate(at)}
                    </li>
                  ) : null}
                  {index === divider ? (
                    <li className="chat-divider" role="separator">
                      {bilingual("New messages", "Yeni mesajlar")}
                    </li>
                  ) : null}
                  <li
                    className="chat-message"
                    data-mine={message.mine ? "" : undefined}
                    data-mentioned={!message.mine && mentions(message.text, ownHandle) ? "" : undefined}
                    title={header ? undefined : formatTime(at)}
                  >
                    {header ? (
                      <p className="chat-head">
                        {message.mine || !message.sender ? <span>{senderName}</span> : <PersonName person={message.sender} name={senderName} />}
                        {message.sender ? <StaffMark staff={message.sender.staff} /> : null}
                        <time dateTime={Number.isNaN(at.getTime()) ? undefined : at.toISOString()}>{formatTime(at)}</time>
                      </p>
                    ) : null}
                    <MessageText text={message.text} />
                    {message.pending ? <span className="chat-pending">{bilingual("Sending…", "Gönderiliyor…")}</span> : null}
                    {message.error ? (
                      <div className="chat-failed" role="alert">
                        <p>{message.error}</p>
                        <Button size="sm" disabled={room.countdown() > 0} onClick={() => room.retry(message.id as string)}>
                          {bilingual("Retry", "Yeniden dene")}
                        </Button>
                        <Button size="sm" variant="ghost" onClick={() => room.discard(message.id as string)}>
                          {bilingual("Remove", "Kaldır")}
                        </Button>
                      </div>
                    ) : null}
                    {site && !message.mine ? (
                      <>
                        <IconButton
                          size="sm"
                          label={bilingual(`Report the message from ${senderName}`, `${senderName} mesajını şikâyet et`)}
                          icon={<Flag size={12} aria-hidden="true" />}
                          onClick={() =>
                            share.report({ kind: "sohbet", id: String(message.id), community: id, label: bilingual(`the message from ${senderName}`, `${senderName} mesajı`) })
                          }
                        />
                        {moderation?.({ id: String(message.id), mine: false, sender: message.sender }, () => room.forget(message.id as number))}
                      </>
                    ) : null}
                    {messageId !== null && canWrite && deletable(message, now) && confirming !== messageId ? (
                      <IconButton
                        size="sm"
                        label={bilingual("Delete your message", "Mesajını sil")}
                        icon={<Trash2 size={12} aria-hidden="true" />}
                        onClick={() => setConfirming(messageId)}
                      />
                    ) : null}
                    {messageId !== null && confirming === messageId ? (
                      <div className="chat-confirm">
                        <p>{bilingual("Delete this message for everyone?", "Bu mesaj herkesten silinsin mi?")}</p>
                        <Button size="sm" onClick={() => setConfirming(null)}>
                          {bilingual("Keep", "Kalsın")}
                        </Button>
                        <Button size="sm" variant="danger" autoFocus loading={deleting} onClick={() => void remove(messageId)}>
                          {bilingual("Delete", "Sil")}
                        </Button>
                      </div>
                    ) : null}
                    {messageId !== null && deleteErrors[messageId] ? (
                      <p className="community-field-error" role="alert">
                        {deleteErrors[messageId]}
                      </p>
                    ) : null}
                  </li>
                </Fragment>
              );
            })}
          </ul>
        )}
      </div>
      {state.newBelow ? (
        <Button
          className="chat-jump"
          onClick={() => {
            const element = scroller.current;
            element?.scrollTo?.({ top: element.scrollHeight, behavior: reducedMotion() ? "auto" : "smooth" });
            room.reachedBottom();
            composerField.current?.focus();
          }}
        >
          {bilingual("New messages", "Yeni mesajlar")}
        </Button>
      ) : null}
      <p className="ui-sr-only" role="status" aria-live="polite">
        {state.announcement}
      </p>
      {!canWrite ? (
        <p className="community-quiet">{bilingual("This community is read-only for now.", "Bu topluluk şu an yalnız okunuyor.")}</p>
      ) : gate === "verify" || state.gate === "verify" ? (
        <AccessGate purpose={WRITE_IN_CHAT} state="verify" compact />
      ) : gate === "signin" ? (
        <AccessGate purpose={WRITE_IN_CHAT} onSignIn={share.signIn} compact />
      ) : state.gate === "signin" ? (
        <AccessGate purpose={WRITE_IN_CHAT} state="signin" compact />
      ) : (
        <ChatComposer room={room} communityId={id} owner={owner} ownHandle={ownHandle} fieldRef={composerField} locale={locale()} />
      )}
    </section>
  );
}
