import type { MyComment, MyTopic, MyWork } from "../../site/models";
import type { PersonBadge } from "../../site/badges";
import { hostAnswer } from "./check";
import * as written from "./written/dashboard";

/** Ada's topics before she posted any. */
export const topicsBefore: MyTopic[] = hostAnswer<MyTopic[]>()(written.topicsBefore);
/** Her comments before she wrote any. */
export const commentsBefore: MyComment[] = hostAnswer<MyComment[]>()(written.commentsBefore);
/** What site_topic_create answers. */
export const createdTopic: { id: string } = hostAnswer<{ id: string }>()(written.createdTopic);
/** What site_comment_create answers. */
export const createdComment: { id: string } = hostAnswer<{ id: string }>()(written.createdComment);
/** Her two topics, newest first: "My review setup for Claude Code" and "How do I pin a skill to a commit?". */
export const topics: MyTopic[] = hostAnswer<MyTopic[]>()(written.topics);
/** Her three replies: two under the pinning topic, one under the review setup. */
export const comments: MyComment[] = hostAnswer<MyComment[]>()(written.comments);
/** What she published: one free repository in review. */
export const products: MyWork = hostAnswer<MyWork>()(written.products);
/** Her community badges: founder of Claude Code users. */
export const badges: PersonBadge[] = hostAnswer<PersonBadge[]>()(written.badges);
