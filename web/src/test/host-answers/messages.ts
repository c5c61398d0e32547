import type { SiteError } from "../../site/errors";
import type { Inbox, MessageThread, Profile, Sent } from "../../site/people";
import { hostAnswer } from "./check";
import * as written from "./written/messages";

/** Cem's profile as Ada sees it: not connected, taking messages. */
export const strangerProfile: Profile = hostAnswer<Profile>()(written.strangerProfile);
/** Ada's first message to Cem: it opens a request in his box. */
export const firstMessage: Sent = hostAnswer<Sent>()(written.firstMessage);
/** Ada's inbox then: the conversation with Bea and the one with Cem. */
export const inboxWithRequest: Inbox = hostAnswer<Inbox>()(written.inboxWithRequest);
/** The conversation with Cem as Ada, who sent the request, reads it. */
export const waitingThread: MessageThread = hostAnswer<MessageThread>()(written.waitingThread);
/** The site's answer to what Ada writes there before Cem accepts. */
export const secondRefused: SiteError = hostAnswer<SiteError>()(written.secondRefused);
/** The poll after Cem answered, which accepts the request. */
export const answeredPoll: MessageThread = hostAnswer<MessageThread>()(written.answeredPoll);
/** Ada's reply once Cem answered. */
export const replyAfterAnswer: Sent = hostAnswer<Sent>()(written.replyAfterAnswer);
