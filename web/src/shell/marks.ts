import { bilingual } from "../i18n/language";
import type { NotificationState } from "../notifications/poller";

/** Unread marks: the descriptions per dock tab and per tray item ("view:sub-tab"), and whether messages are unread. */
export type UnreadMarks = { tabs: Record<string, string>; tray: Record<string, string>; dm: boolean };

export function unreadMarks(state: Pick<NotificationState, "dm" | "communities">): UnreadMarks {
  const chat = state.communities > 0 ? bilingual("unread chat", "okunmamış sohbet") : null;
  const messages = state.dm > 0 ? bilingual("unread messages", "okunmamış mesaj") : null;
  const tabs: Record<string, string> = {};
  const tray: Record<string, string> = {};
  const both = [chat, messages].filter((part): part is string => part !== null);
  if (both.length > 0) tabs.community = both.join(bilingual(" and ", " ve "));
  if (chat) tray["community:mine"] = chat;
  if (messages) tray["community:messages"] = messages;
  return { tabs, tray, dm: messages !== null };
}
