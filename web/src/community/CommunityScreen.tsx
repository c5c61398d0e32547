import { useCallback } from "react";
import { useServices } from "../services";
import { useRoot } from "../shell/rootContext";
import type { BoardQuery } from "./board";
import { CommunityView } from "./CommunityView";
import { DiscussionBoard, type BoardPage } from "./DiscussionBoard";

/** The Community tab as the root mounts it: every new link starts the view afresh. */
export function CommunityScreen() {
  const root = useRoot();
  const { desktop } = useServices();
  const loadTopics = useCallback((query: BoardQuery) => desktop.community(query) as Promise<BoardPage>, [desktop]);
  return (
    <CommunityView
      key={root.communityLink?.n ?? 0}
      bodies={{ discussions: (share) => <DiscussionBoard share={share} load={loadTopics} /> }}
    />
  );
}
