import type { ComponentType, ReactNode } from "react";
import type { BoardTopic } from "./board";
import type { CommunityShare } from "./CommunityView";
import type { Community } from "../site/communityModels";
import type { Standing } from "./standing";

/** What a tab or entry filled in by the management screens receives from its community page. */
export type PageSlotProps = {
  community: Community;
  standing: Standing;
  share: CommunityShare;
  /** Loads the community again, for example after its settings changed. */
  reload: () => void;
  /** Sets the page's note (a polite live region). */
  note: (text: string) => void;
  /** Shows another tab of the page. */
  showTab: (tab: string) => void;
  /** Closes the community page, for example once the community was deleted. */
  close: () => void;
};

export type SlotTab = "manage" | "news" | "picks" | "publishers" | "support" | "updates";

/** A chat message as the moderation action beside it sees it. */
export type ChatMessageRef = { id: string; mine: boolean; sender: { id?: string | null; name?: string | null } | null };

/**
 * The parts of a community page that the management screens provide: the tabs they own, the
 * Manage entry of the header, the sections the viewer may manage, and the moderation actions on
 * topics and chat messages.
 */
export type PageSlots = {
  tabs: Record<SlotTab, ComponentType<PageSlotProps>>;
  ManageEntry: ComponentType<PageSlotProps> | null;
  /** The management sections the viewer may open; Manage shows only when there is one. */
  manageSections: (community: Community) => readonly string[];
  /** `reloadBoard` reads the board's page again after a topic changed. */
  topicModeration: ((props: PageSlotProps & { topic: BoardTopic; reloadBoard: () => void }) => ReactNode) | null;
  chatModeration: ((props: PageSlotProps & { message: ChatMessageRef; remove: () => void }) => ReactNode) | null;
};
