import { useCallback, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { Button } from "../ui/Button";
import type { BoardQuery, BoardTopic } from "./board";
import { DiscussionBoard, type BoardPage } from "./DiscussionBoard";
import { PAGE_SLOTS, type PageSlotProps } from "./pageSlots";
import { isMember } from "./standing";
import { TopicComposer } from "./TopicComposer";
import type { ReplyRecord } from "./TopicThread";

function asTopic(item: Record<string, unknown>): BoardTopic {
  const author = (item.author ?? {}) as BoardTopic["author"];
  return {
    id: String(item.id),
    title: String(item.title ?? ""),
    body: String(item.body ?? ""),
    channel: String(item.channel ?? "genel"),
    author: { name: author?.name, id: author?.id, handle: author?.handle, staff: author?.staff },
    at: String(item.at ?? ""),
    replies: Number(item.replies ?? 0),
    votes: Number(item.votes ?? 0),
    locked: !!item.locked,
    voted: !!item.voted,
    pinned: !!item.pinned,
  };
}

/** The Topics tab of a community page: its board, and New topic for members who may post. */
export function CommunityTopics(props: PageSlotProps & { topic?: string; primaryShown: boolean }) {
  useLanguage();
  const { community, standing, share, topic, primaryShown } = props;
  const { siteExtras } = useServices();
  const [composing, setComposing] = useState(false);
  const [posted, setPosted] = useState<BoardTopic[]>([]);
  const [focused, setFocused] = useState<string | undefined>(topic);
  const id = community.id;
  const load = useCallback(
    async (query: BoardQuery): Promise<BoardPage> => {
      const answer = (await siteExtras.topics(id, query.search || null, query.page)) as { items?: Record<string, unknown>[]; more?: boolean };
      return { items: (answer.items ?? []).map(asTopic), more: !!answer.more };
    },
    [siteExtras, id],
  );
  const loadReplies = useCallback(
    async (topicId: string): Promise<ReplyRecord[]> => {
      const answer = (await siteExtras.replies(topicId)) as ReplyRecord[];
      return (Array.isArray(answer) ? answer : []).map((reply) => ({ ...reply, skill: `konu:${topicId}` }));
    },
    [siteExtras],
  );
  const loadTopic = useCallback(async (topicId: string) => asTopic((await siteExtras.topic(topicId)) as Record<string, unknown>), [siteExtras]);
  const member = isMember(standing);
  const signedOut = standing === "signed-out";
  const replyGate = member
    ? undefined
    : signedOut
      ? bilingual("Sign in and join this community to reply.", "Yanıt yazmak için giriş yap ve topluluğa katıl.")
      : standing === "pending"
        ? bilingual("You can reply once the moderators accept your request.", "Yöneticiler isteğini kabul edince yanıt yazabilirsin.")
        : bilingual("Join this community to reply.", "Yanıt yazmak için topluluğa katıl.");
  const voteBlock = member
    ? undefined
    : signedOut
      ? bilingual("Sign in and join this community to vote.", "Oy vermek için giriş yap ve topluluğa katıl.")
      : bilingual("Join this community to vote.", "Oy vermek için topluluğa katıl.");
  const moderation = PAGE_SLOTS.topicModeration;
  return (
    <div className="community-topics">
      {member && community.can?.post ? (
        <Button variant={primaryShown ? "secondary" : "primary"} onClick={() => setComposing(true)}>
          {bilingual("New topic", "Yeni konu")}
        </Button>
      ) : null}
      <DiscussionBoard
        share={share}
        load={load}
        loadReplies={loadReplies}
        loadTopic={loadTopic}
        posted={posted}
        focusedId={focused}
        community={{ name: community.name, replyGate, voteBlock, moderation: moderation ? (entry, reloadBoard) => moderation({ ...props, topic: entry, reloadBoard }) : undefined }}
      />
      <TopicComposer
        open={composing}
        community={{ id: community.id, name: community.name }}
        onClose={() => setComposing(false)}
        onPosted={(entry) => {
          setPosted((current) => [entry, ...current]);
          setFocused(entry.id);
          share.flash(bilingual(`Your topic is posted in ${community.name}.`, `Konun ${community.name} topluluğunda paylaşıldı.`));
        }}
      />
    </div>
  );
}
