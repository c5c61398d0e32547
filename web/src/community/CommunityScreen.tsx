import { useCallback, useState } from "react";
import { bilingual } from "../i18n/language";
import { useServices } from "../services";
import { COMMUNITY_CHANNELS } from "../site/community";
import { useRoot } from "../shell/rootContext";
import type { BoardQuery, BoardTopic } from "./board";
import { CommunityView } from "./CommunityView";
import { DiscussionBoard, type BoardPage } from "./DiscussionBoard";
import { TopicComposer } from "./TopicComposer";

function channelName(key: string): string {
  const channel = COMMUNITY_CHANNELS.find((entry) => entry.key === key);
  return channel ? bilingual(channel.en, channel.tr) : key;
}

/** The Community tab as the root mounts it: every new link starts the view afresh. */
export function CommunityScreen() {
  const root = useRoot();
  return <CommunityBody key={root.communityLink?.n ?? 0} />;
}

function CommunityBody() {
  const { desktop } = useServices();
  const [composing, setComposing] = useState(false);
  const [posted, setPosted] = useState<BoardTopic[]>([]);
  const loadTopics = useCallback((query: BoardQuery) => desktop.community(query) as Promise<BoardPage>, [desktop]);
  const compose = () => setComposing(true);
  return (
    <CommunityView
      actions={{ discussions: compose, comments: compose }}
      bodies={{ discussions: (share) => <DiscussionBoard share={share} load={loadTopics} posted={posted} /> }}
      dialogs={(share) => (
        <TopicComposer
          open={composing}
          onClose={() => setComposing(false)}
          onPosted={(topic) => {
            setPosted((current) => [topic, ...current]);
            share.flash(bilingual(`Your topic is posted in ${channelName(topic.channel)}.`, `Konun ${channelName(topic.channel)} kanalında paylaşıldı.`));
          }}
        />
      )}
    />
  );
}
