import { memo } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatMonthDayTime } from "../i18n/format";
import type { DeskTime, ThreadMessage } from "./api";
import { bodyText, statusLabel } from "./texts";

/** A message's short month, day, hour and minute, or "—" when the site wrote no time. */
function timeText(at: DeskTime): string {
  return at > 0 ? formatMonthDayTime(new Date(at)) : "—";
}

/**
 * A request's messages and status events. Drawn on its own: a key in the reply field draws the reply form only,
 * not every message of a long thread again.
 */
export const ThreadMessages = memo(function ThreadMessages({ messages }: { messages: ThreadMessage[] }) {
  useLanguage();
  return (
    <ol className="support-messages">
      {messages.map((message) =>
        message.event ? (
          <li key={message.id} className="support-event">
            {bilingual(`QUV team marked this ${statusLabel(message.event)}`, `QUV ekibi durumu ${statusLabel(message.event)} yaptı`)} ·{" "}
            {timeText(message.at)}
          </li>
        ) : (
          <li key={message.id} className="support-message" data-staff={message.staff ? "" : undefined}>
            <span className="support-message-who">{message.staff ? bilingual("QUV team", "QUV ekibi") : bilingual("You", "Sen")}</span>
            <time dateTime={message.at > 0 ? new Date(message.at).toISOString() : undefined}>{timeText(message.at)}</time>
            <p>{bodyText(message.body)}</p>
          </li>
        ),
      )}
    </ol>
  );
});
