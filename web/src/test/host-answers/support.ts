import type { SiteError } from "../../site/errors";
import type { Desk, Thread } from "../../support/api";
import { hostAnswer } from "./check";
import * as written from "./written/support";

/** The desk with five open requests, D-1 to D-5 a few minutes apart; the team's answer in D-1 is unread; one filed report. */
export const fullDesk: Desk = hostAnswer<Desk>()(written.fullDesk);
/** The desk once D-1 is resolved. */
export const deskWithResolved: Desk = hostAnswer<Desk>()(written.deskWithResolved);
/** What site_ticket_create answers for D-2. */
export const created: { id: string; no: string } = hostAnswer<{ id: string; no: string }>()(written.created);
/** D-2 as it was opened: one message of the user's. */
export const createdThread: Thread = hostAnswer<Thread>()(written.createdThread);
/** D-1 with the team's answer. */
export const answeredThread: Thread = hostAnswer<Thread>()(written.answeredThread);
/** D-1 marked resolved: the status change follows the messages. */
export const resolvedThread: Thread = hostAnswer<Thread>()(written.resolvedThread);
/** D-2 after the team hid its first message. */
export const hiddenThread: Thread = hostAnswer<Thread>()(written.hiddenThread);
/** What site_ticket_reply answers. */
export const replied: null = hostAnswer<null>()(written.replied);
/** A sixth open request, refused by the site. */
export const openRefused: SiteError = hostAnswer<SiteError>()(written.openRefused);
/** A thread the site does not know. */
export const missingThread: SiteError = hostAnswer<SiteError>()(written.missingThread);
