import type { PageSlots } from "./slotTypes";
import { ChatModeration, TopicModeration } from "./manage/Moderation";
import { ManageEntry, ManageTab, manageSectionsOf } from "./manage/slots";
import { NewsFeed } from "./news/NewsFeed";
import { OfficialPicks } from "./news/OfficialPicks";
import { PublisherDirectory } from "./news/PublisherDirectory";
import { SupportTab } from "./news/SupportTab";
import { UpdatesTab } from "./news/UpdatesTab";

export type { ChatMessageRef, PageSlotProps, PageSlots, SlotTab } from "./slotTypes";

export const PAGE_SLOTS: PageSlots = {
  tabs: { manage: ManageTab, news: NewsFeed, picks: OfficialPicks, publishers: PublisherDirectory, support: SupportTab, updates: UpdatesTab },
  ManageEntry,
  manageSections: manageSectionsOf,
  topicModeration: (props) => <TopicModeration {...props} />,
  chatModeration: (props) => <ChatModeration {...props} />,
};
