import { useEffect, useRef, useState, type ReactNode } from "react";
import {
  Award,
  Bell,
  ClipboardCheck,
  Coins,
  CreditCard,
  Gem,
  LifeBuoy,
  Link,
  Mail,
  Medal,
  MessageCircle,
  RefreshCw,
  ShoppingCart,
  UserPlus,
  Users,
} from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel } from "../i18n/format";
import { errorText } from "../site/errors";
import { Popover } from "../ui/Popover";
import { badgeCount, badgeText, type NotificationItem, type NotificationPollerImpl } from "./poller";
import { useNotifications } from "./store";
import { notificationText } from "./english";
import { notificationRoute, type NotificationRoute } from "./route";
import { groupByDay, kindLabel, shortTime } from "./texts";

/** Where a row or a counter of the inbox leads; "my-communities" only comes from the counter. */
export type InboxTarget = NotificationRoute | { kind: "my-communities" };

const KIND_ICONS: Record<string, typeof Bell> = {
  yanit: MessageCircle,
  satis: ShoppingCart,
  kredi: Coins,
  plan: CreditCard,
  inceleme: ClipboardCheck,
  jeton: Gem,
  rozet: Award,
  "topluluk-rozet": Medal,
  guncelleme: RefreshCw,
  takip: UserPlus,
  baglanti: Link,
  mesaj: Mail,
  topluluk: Users,
  destek: LifeBuoy,
};

const itemKey = (item: NotificationItem, index: number) => `${item.id}:${item.at}:${item.id === 0 ? index : ""}`;

/** The bell of the top bar: its unread badge and the inbox panel. */
export function NotificationBell({ poller, account, onOpen }: { poller: NotificationPollerImpl; account: string | null; onOpen: (target: InboxTarget) => void }) {
  useLanguage();
  const state = useNotifications(poller);
  const [open, setOpen] = useState(false);
  const [dots, setDots] = useState<ReadonlySet<string>>(new Set());

  useEffect(() => {
    poller.start(account);
  }, [poller, account]);
  useEffect(() => () => poller.stop(), [poller]);

  // Items unread while the panel shows keep their dot until "Mark all as read".
  useEffect(() => {
    if (!open) return;
    const unread = state.items.flatMap((item, index) => (item.read ? [] : [itemKey(item, index)]));
    if (unread.some((key) => !dots.has(key))) setDots((current) => new Set([...current, ...unread]));
  }, [open, state.items, dots]);

  const total = badgeCount(state);
  const openPanel = (next: boolean) => {
    if (next) {
      const unread = state.items.flatMap((item, index) => (item.read ? [] : [itemKey(item, index)]));
      setDots(new Set(unread));
      if (total > 0) poller.markAllRead();
    }
    setOpen(next);
  };
  const choose = (target: InboxTarget) => {
    setOpen(false);
    onOpen(target);
    poller.pollSoon(4_000);
  };

  return (
    <Popover
      open={open}
      onOpenChange={openPanel}
      placement="bottom-end"
      title={bilingual("Notifications", "Bildirimler")}
      trigger={
        <button
          type="button"
          className="utility-bell"
          aria-label={total > 0 ? bilingual(`Notifications, ${total} unread`, `Bildirimler, ${total} okunmamış`) : bilingual("Notifications", "Bildirimler")}
        >
          <Bell size={16} strokeWidth={1.5} aria-hidden="true" />
          {total > 0 ? (
            <span className="utility-badge" aria-hidden="true">
              {badgeText(total)}
            </span>
          ) : null}
        </button>
      }
    >
      <InboxPanel
        poller={poller}
        dots={dots}
        onClearDots={() => {
          setDots(new Set());
          poller.markAllRead();
        }}
        onChoose={choose}
      />
    </Popover>
  );
}

function InboxPanel({
  poller,
  dots,
  onClearDots,
  onChoose,
}: {
  poller: NotificationPollerImpl;
  dots: ReadonlySet<string>;
  onClearDots: () => void;
  onChoose: (target: InboxTarget) => void;
}) {
  const state = useNotifications(poller);
  const panel = useRef<HTMLDivElement | null>(null);

  useEffect(() => {
    const frame = requestAnimationFrame(() => panel.current?.querySelector<HTMLElement>("[data-inbox-row]")?.focus());
    return () => cancelAnimationFrame(frame);
  }, []);

  const onKeyDown = (event: React.KeyboardEvent) => {
    const layer = panel.current?.closest<HTMLElement>(".ui-popover") ?? panel.current;
    if (!layer) return;
    const rows = Array.from(layer.querySelectorAll<HTMLElement>("[data-inbox-row]"));
    if (rows.length === 0) return;
    const at = rows.indexOf(document.activeElement as HTMLElement);
    const move = (to: number) => {
      event.preventDefault();
      rows[(to + rows.length) % rows.length].focus();
    };
    if (event.key === "ArrowDown") move(at + 1);
    else if (event.key === "ArrowUp") move(at < 0 ? rows.length - 1 : at - 1);
    else if (event.key === "Home") move(0);
    else if (event.key === "End") move(rows.length - 1);
  };

  const tryAgain = (
    <button type="button" className="inbox-retry" onClick={() => poller.pollSoon(0)}>
      {bilingual("Try again", "Tekrar dene")}
    </button>
  );

  let body: ReactNode;
  if (state.items.length === 0) {
    if (state.error) {
      body = (
        <div className="inbox-state" role="alert">
          <p>{bilingual("Notifications could not load.", "Bildirimler yüklenemedi.")}</p>
          <p className="inbox-detail">{errorText(state.error)}</p>
          {tryAgain}
        </div>
      );
    } else if (state.status === "loading" || state.status === "off") {
      body = (
        <div className="inbox-state" role="status">
          <span className="ui-spinner" aria-hidden="true" />
          {bilingual("Loading notifications…", "Bildirimler yükleniyor…")}
        </div>
      );
    } else {
      body = (
        <div className="inbox-state">
          <p className="inbox-empty-title">{bilingual("No notifications yet", "Henüz bildirim yok")}</p>
          <p>{bilingual("Replies, badges, community invitations and support answers show up here.", "Yanıtlar, rozetler, topluluk davetleri ve destek yanıtları burada görünür.")}</p>
        </div>
      );
    }
  } else {
    const keys = new Map(state.items.map((item, index) => [item, itemKey(item, index)]));
    body = (
      <>
        {state.error ? (
          <p className="inbox-stale" role="status">
            {bilingual("Could not refresh. These are the latest notifications we had.", "Yenilenemedi. Elimizdeki son bildirimler bunlar.")} {tryAgain}
          </p>
        ) : null}
        {groupByDay(state.items).map((group) => (
          <section key={group.key} className="inbox-day" aria-label={group.label}>
            <h3 className="inbox-day-label">{group.label}</h3>
            <ul>
              {group.items.map((item) => (
                <li key={keys.get(item)}>
                  <InboxRow item={item} dot={dots.has(keys.get(item) ?? "")} onChoose={onChoose} />
                </li>
              ))}
            </ul>
          </section>
        ))}
      </>
    );
  }

  return (
    <div className="inbox" ref={panel} onKeyDown={onKeyDown}>
      {dots.size > 0 ? (
        <button type="button" className="inbox-mark-read" onClick={onClearDots}>
          {bilingual("Mark all as read", "Hepsini okundu say")}
        </button>
      ) : null}
      {state.dm > 0 || state.communities > 0 ? (
        <div className="inbox-counters">
          {state.dm > 0 ? (
            <button type="button" className="inbox-counter" data-inbox-row="" onClick={() => onChoose({ kind: "messages", user: null })}>
              {bilingual(
                `${countLabel(state.dm, ["conversation", "conversations"], "konuşma")} with unread messages`,
                `Okunmamış mesajı olan ${countLabel(state.dm, ["conversation", "conversations"], "konuşma")}`,
              )}
            </button>
          ) : null}
          {state.communities > 0 ? (
            <button type="button" className="inbox-counter" data-inbox-row="" onClick={() => onChoose({ kind: "my-communities" })}>
              {bilingual(
                `${countLabel(state.communities, ["community", "communities"], "topluluk")} with unread chat`,
                `Okunmamış sohbeti olan ${countLabel(state.communities, ["community", "communities"], "topluluk")}`,
              )}
            </button>
          ) : null}
        </div>
      ) : null}
      {body}
    </div>
  );
}

function InboxRow({ item, dot, onChoose }: { item: NotificationItem; dot: boolean; onChoose: (target: InboxTarget) => void }) {
  const Icon = Object.hasOwn(KIND_ICONS, item.kind) ? KIND_ICONS[item.kind] : Bell;
  const route = notificationRoute(item.kind, item.link);
  const content = (
    <>
      <Icon size={16} strokeWidth={1.5} aria-hidden="true" className="inbox-icon" />
      <span className="inbox-text">{notificationText(item.text)}</span>
      <span className="inbox-meta">
        {kindLabel(item.kind)} · {shortTime(item.at)}
      </span>
      {dot ? (
        <span className="inbox-dot">
          <span className="ui-sr-only">{bilingual("New", "Yeni")}</span>
        </span>
      ) : null}
    </>
  );
  if (route.kind === "none") return <div className="inbox-row" data-plain="">{content}</div>;
  return (
    <button type="button" className="inbox-row" data-inbox-row="" onClick={() => onChoose(route)}>
      {content}
    </button>
  );
}
