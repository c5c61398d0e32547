import { useCallback, useState } from "react";
import { bilingual } from "../i18n/language";
import { useServices } from "../services";
import { useKeptDraft } from "../restart/useKeptDraft";
import { COMMUNITY_CHANNELS } from "../site/community";
import { useRoot } from "../navigation/rootContext";
import type { BoardQuery, BoardTopic } from "../community/board";
import { CommunityDirectory } from "../community/CommunityDirectory";
import { CommunityScreen } from "../community/CommunityScreen";
import { CreateCommunityDialog } from "../community/CreateCommunityDialog";
import { CommunityView } from "../community/CommunityView";
import { PeopleArea } from "../people/PeopleArea";
import { DiscussionBoard, type BoardPage } from "../community/DiscussionBoard";
import { earlyComments } from "../community/firstLoads";
import { MyCommunities } from "../community/MyCommunities";
import { SkillCommentsList } from "../community/SkillCommentsList";
import { TopicComposer } from "../community/TopicComposer";
import type { ReplyRecord } from "../community/TopicThread";

function channelName(key: string): string {
  const channel = COMMUNITY_CHANNELS.find((entry) => entry.key === key);
  return channel ? bilingual(channel.en, channel.tr) : key;
}

const repliesOf = (answer: unknown): ReplyRecord[] => (answer as { comments?: ReplyRecord[] } | null)?.comments ?? [];

/** The Community tab as the root mounts it: every new link starts the view afresh. */
export function CommunityTab() {
  const root = useRoot();
  return <CommunityBody key={root.communityLink?.n ?? 0} />;
}

function CommunityBody() {
  const { desktop, siteExtras } = useServices();
  const root = useRoot();
  const link = root.communityLink?.target;
  // The board's "New topic" dialog comes back open, with what was written in it, on a page started again.
  const [composing, setComposing] = useKeptDraft("board.topic.open", false, { name: () => bilingual("New topic", "Yeni konu") });
  const [creating, setCreating] = useState(false);
  const [posted, setPosted] = useState<BoardTopic[]>([]);
  const [focused, setFocused] = useState<string | undefined>(link?.kind === "forum-topic" ? link.id : undefined);
  const loadTopics = useCallback((query: BoardQuery) => desktop.community(query) as Promise<BoardPage>, [desktop]);
  const loadReplies = useCallback(async (topic: string | null) => repliesOf(await desktop.communityComments(topic)), [desktop]);
  // The first read of the recent comments may have left when the sub-tab was chosen.
  const loadRecentReplies = useCallback(async () => repliesOf(await earlyComments.take(desktop)), [desktop]);
  const loadTopic = useCallback(async (id: string) => (await siteExtras.topic(id)) as BoardTopic, [siteExtras]);
  const compose = () => setComposing(true);
  return (
    <CommunityView
      actions={{ discussions: compose, comments: compose, communities: () => setCreating(true), mine: () => setCreating(true) }}
      bodies={{
        discussions: (share) => (
          <DiscussionBoard share={share} load={loadTopics} loadReplies={loadReplies} loadTopic={loadTopic} posted={posted} focusedId={focused} />
        ),
        communities: (share) => <CommunityDirectory share={share} />,
        mine: (share) => <MyCommunities share={share} />,
        comments: (share) => <SkillCommentsList share={share} load={loadRecentReplies} />,
        people: () => <PeopleArea subTab="people" />,
        messages: () => <PeopleArea subTab="messages" />,
      }}
      page={({ target, from, close, share }) => (
        <CommunityScreen
          key={`${target.key}:${target.topic ?? ""}`}
          target={target}
          backLabel={from === "mine" ? bilingual("My communities", "Topluluklarım") : bilingual("All communities", "Tüm topluluklar")}
          onBack={close}
          share={share}
        />
      )}
      dialogs={(share) => (
        <>
        <CreateCommunityDialog
          open={creating}
          onClose={() => setCreating(false)}
          onCreated={(created) => {
            share.flash(bilingual(`${created.name} is ready. You are its founder.`, `${created.name} hazır. Kurucusu sensin.`));
            share.openPage({ key: created.slug }, "communities");
            share.selectSubTab("communities");
          }}
        />
        <TopicComposer
          keep="board.topic"
          open={composing}
          onClose={() => setComposing(false)}
          onPosted={(topic) => {
            setPosted((current) => [topic, ...current]);
            setFocused(topic.id);
            share.flash(bilingual(`Your topic is posted in ${channelName(topic.channel)}.`, `Konun ${channelName(topic.channel)} kanalında paylaşıldı.`));
          }}
        />
        </>
      )}
    />
  );
}
