import type { Insights } from "../../community/manage/insights";
import type { ReplyRecord } from "../../community/TopicThread";
import { hostAnswer } from "./check";
import * as written from "./written/community";

/** The recent comments on skills, as read_community_comments answers without a topic. */
export const skillComments: { comments: ReplyRecord[] } = hostAnswer<{ comments: ReplyRecord[] }>()(written.skillComments);
/** What site_comment_create answers for a reply to the first of them. */
export const commentReply: { id: string } = hostAnswer<{ id: string }>()(written.commentReply);
/**
 * The last seven days of a community Ada founded, opened once, and where she opened a topic, answered it, voted on
 * it and wrote in the chat.
 */
export const ownInsights: Insights = hostAnswer<Insights, ".previous.days" | ".topTopics[].at" | ".topMembers[].mate" | ".topMembers[].avatar">()(written.ownInsights);
