import { useCallback, useEffect, useRef, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatRelative } from "../i18n/format";
import { toSiteError } from "../site/errors";
import { AccessGate, gateState } from "../account/AccessGate";
import { useSession } from "../site/session";
import { useServices } from "../services";
import { useKeptDraft } from "../restart/useKeptDraft";
import { isKeptText } from "../lib/keptItems";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { Identicon } from "../ui/Identicon";
import { Tabs } from "../ui/Tabs";
import type { NotificationPollerImpl } from "../notifications/poller";
import type { Conversation, Inbox, MessagePerson, PeopleCommands, SiteMessage } from "../site/people";
import type { MessageBox } from "../navigation/peopleChannel";
import { ConversationView } from "./Conversation";
import { earlyInbox } from "../community/peopleFirstLoads";
import { NewConversation } from "./NewConversation";
import type { PeopleOps } from "./gate";
import { messageErrorText, previewText } from "./messages";

export type MessagesTarget = { kind: "conversation"; id: number } | { kind: "compose"; user: string; name?: string } | null;

type Open = { kind: "conversation"; id: number } | { kind: "compose"; user: string; name?: string } | null;

const messagesName = () => bilingual("Messages", "Mesajlar");

const isBox = (value: unknown): value is MessageBox => value === "inbox" || value === "requests";

const isOpen = (value: unknown): value is Open => {
  const open = value as Open;
  if (open === null) return true;
  if (typeof open !== "object") return false;
  if (open.kind === "conversation") return Number.isSafeInteger(open.id);
  return open.kind === "compose" && isKeptText(open.user) && (open.name === undefined || isKeptText(open.name));
};

/** The Messages screen: the inbox and the message requests, one open conversation or a new one. */
export function MessagesScreen({
  commands,
  ops,
  notifications,
  target,
  initialBox,
  openProfile,
}: {
  commands: PeopleCommands;
  ops: PeopleOps;
  notifications: NotificationPollerImpl;
  target: MessagesTarget;
  initialBox: MessageBox;
  openProfile: (person: MessagePerson) => void;
}) {
  useLanguage();
  const { session: store } = useServices();
  const session = useSession(store);
  const signedIn = gateState(session) === "none";
  // The box and the open conversation are kept for a page started again, which opens them as they were.
  const [box, setBox] = useKeptDraft<MessageBox>("messages.box", "inbox", { accept: isBox, start: initialBox, name: messagesName });
  const [list, setList] = useState<{ state: "loading" | "ready" | "error"; data: Inbox | null; error: string | null }>({ state: "loading", data: null, error: null });
  const [open, setOpen] = useKeptDraft<Open>("messages.open", null, { accept: isOpen, start: target, name: messagesName });
  const [more, setMore] = useState<string | null>(null);
  // Conversations whose first message, one's own, waits for the other side to accept it.
  const [awaiting, setAwaiting] = useState<ReadonlySet<number>>(() => new Set());
  const seq = useRef(0);
  const markAwaiting = (id: number) => setAwaiting((current) => (current.has(id) ? current : new Set(current).add(id)));

  const read = useCallback(
    async (which: MessageBox) => {
      const mine = ++seq.current;
      setList((current) => ({ ...current, state: "loading" }));
      try {
        // The inbox's first read may have left when the sub-tab was chosen.
        const answer = await (which === "requests" ? commands.inbox(true, null) : earlyInbox.take(commands));
        if (mine !== seq.current) return null;
        setList({ state: "ready", data: answer, error: null });
        setMore(null);
        if (typeof answer.unread === "number") notifications.setCounts({ dm: answer.unread });
        return answer;
      } catch (error) {
        if (mine !== seq.current) return null;
        setList((current) => ({ state: "error", data: current.data, error: messageErrorText(toSiteError(error)) }));
        return null;
      }
    },
    [commands, notifications],
  );

  useEffect(() => {
    if (signedIn) void read(box);
  }, [signedIn, box, read]);

  // Coming back to the window reads the box again.
  useEffect(() => {
    if (!signedIn) return;
    const onVisible = () => {
      if (document.visibilityState === "visible") void read(box);
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => document.removeEventListener("visibilitychange", onVisible);
  }, [signedIn, box, read]);

  // A new message to someone who already has a conversation opens that conversation.
  useEffect(() => {
    if (open?.kind !== "compose" || !list.data) return;
    const wanted = open.user.toLowerCase();
    const found = list.data.items.find((item) => item.with.id === open.user || (item.with.handle ?? "").toLowerCase() === wanted);
    if (found) setOpen({ kind: "conversation", id: found.id });
  }, [open, list.data]);

  const patchItems = (change: (items: Conversation[], inbox: Inbox) => Partial<Inbox>) =>
    setList((current) => (current.data ? { ...current, data: { ...current.data, ...change(current.data.items, current.data) } } : current));

  const switchBox = (next: MessageBox) => {
    if (next === box) return;
    setList({ state: "loading", data: null, error: null });
    setOpen(null);
    setBox(next);
  };

  const showMore = async () => {
    const next = more ?? list.data?.next;
    if (!next) return;
    try {
      const answer = await commands.inbox(box === "requests", next);
      patchItems((items) => ({ items: [...items, ...answer.items.filter((item) => !items.some((shown) => shown.id === item.id))], next: answer.next }));
      setMore(answer.next);
    } catch (error) {
      ops.flash(messageErrorText(toSiteError(error)));
    }
  };

  if (!signedIn) return <AccessGate purpose={{ en: "read and send messages", tr: "Mesajları okumak ve göndermek" }} onSignIn={() => void ops.requestSignIn("")} />;

  const items = list.data?.items ?? [];
  const unreadConversations = items.filter((item) => item.unread > 0).length;
  const requestCount = list.data?.requests ?? 0;

  const events = {
    onBack: () => setOpen(null),
    onGone: (id: number) => {
      setOpen(null);
      patchItems((current) => ({ items: current.filter((item) => item.id !== id) }));
    },
    onRead: (id: number) =>
      // Only a conversation that was unread lowers the box's count.
      patchItems((current, inbox) => {
        const row = current.find((item) => item.id === id);
        if (!row || row.unread <= 0) return {};
        const unread = Math.max(0, inbox.unread - 1);
        notifications.setCounts({ dm: unread });
        return { items: current.map((item) => (item.id === id ? { ...item, unread: 0 } : item)), unread };
      }),
    onLatest: (id: number, message: SiteMessage) =>
      patchItems((current) => {
        const row = current.find((item) => item.id === id);
        if (!row) return {};
        const moved = { ...row, last: { text: message.text, at: message.at, mine: message.mine } };
        return { items: [moved, ...current.filter((item) => item.id !== id)] };
      }),
    onAccepted: (id: number) => {
      setBox("inbox");
      setOpen({ kind: "conversation", id });
      void read("inbox");
    },
    onAwaiting: markAwaiting,
    openProfile,
  };

  let listBody;
  if (list.state === "loading" && !list.data) {
    listBody = (
      <div className="dm-rows" role="status" aria-label={bilingual("Loading conversations", "Sohbetler yükleniyor")}>
        {Array.from({ length: 5 }, (_, index) => (
          <Skeleton key={index} shape="text" width="100%" height={44} />
        ))}
      </div>
    );
  } else if (list.state === "error" && !list.data) {
    listBody = (
      <div className="dm-rows" role="alert">
        <p>{list.error}</p>
        <Button onClick={() => void read(box)}>{bilingual("Try again", "Tekrar dene")}</Button>
      </div>
    );
  } else if (items.length === 0) {
    listBody =
      box === "requests" ? (
        <EmptyState
          title={bilingual("No message requests", "Mesaj isteği yok")}
          body={bilingual("Messages from people you are not connected with wait here until you accept them.", "Bağlantın olmayan kişilerin mesajları sen kabul edene kadar burada bekler.")}
        />
      ) : (
        <EmptyState
          title={bilingual("No conversations yet", "Henüz sohbet yok")}
          body={bilingual("Write to a connection from People, or from someone’s profile.", "Kişiler’den ya da birinin profilinden bir bağlantına yaz.")}
        />
      );
  } else {
    listBody = (
      <ul className="dm-rows">
        {items.map((item) => (
          <li key={item.id}>
            <button
              type="button"
              className="dm-row"
              aria-current={open?.kind === "conversation" && open.id === item.id ? "true" : undefined}
              onClick={() => setOpen({ kind: "conversation", id: item.id })}
            >
              <Identicon name={item.with.name} size={32} />
              <span className="dm-row-name">
                {item.with.name}
                {item.with.staff ? <span className="dm-staff">{bilingual("QUV team", "QUV ekibi")}</span> : null}
              </span>
              <span className="dm-row-preview">
                {item.last === null ? (
                  <em>{bilingual("Message taken back", "Mesaj geri alındı")}</em>
                ) : item.last.mine ? (
                  `${bilingual("You:", "Sen:")} ${previewText(item.last.text)}`
                ) : (
                  previewText(item.last.text)
                )}
              </span>
              {item.last ? <span className="dm-row-time">{formatRelative(new Date(item.last.at))}</span> : null}
              {item.unread > 0 ? (
                <span className="dm-unread">
                  <span className="ui-sr-only">{bilingual("Unread", "Okunmamış")}</span>
                </span>
              ) : null}
            </button>
          </li>
        ))}
        {list.data?.next && (more === null || more) ? (
          <li>
            <Button variant="ghost" onClick={() => void showMore()}>
              {bilingual("Show more", "Daha fazla göster")}
            </Button>
          </li>
        ) : null}
      </ul>
    );
  }

  return (
    <div className="dm-screen">
      <aside className="dm-side">
        <Tabs
          label={bilingual("Message boxes", "Mesaj kutuları")}
          value={box}
          onChange={switchBox}
          tabs={[
            { id: "inbox", label: bilingual("Inbox", "Gelen kutusu"), count: box === "inbox" && unreadConversations > 0 ? unreadConversations : undefined },
            { id: "requests", label: bilingual("Requests", "İstekler"), count: requestCount > 0 ? requestCount : undefined },
          ]}
        />
        {listBody}
      </aside>
      <section className="dm-main">
        {open?.kind === "conversation" ? (
          <ConversationView
            key={open.id}
            id={open.id}
            commands={commands}
            ops={ops}
            notifications={notifications}
            events={events}
            awaitingAcceptance={awaiting.has(open.id)}
          />
        ) : open?.kind === "compose" ? (
          <NewConversation
            key={open.user}
            user={open.user}
            name={open.name}
            commands={commands}
            ops={ops}
            onStarted={(id, request) => {
              if (request) markAwaiting(id);
              setBox("inbox");
              setOpen({ kind: "conversation", id });
              void read("inbox");
            }}
          />
        ) : (
          <EmptyState title={bilingual("Choose a conversation", "Bir sohbet seç")} body={bilingual("Messages are private between the two of you.", "Mesajlar ikiniz arasında özeldir.")} />
        )}
      </section>
    </div>
  );
}
