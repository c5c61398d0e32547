import { bilingual, pick, useLanguage } from "../i18n/language";
import type { CatalogItem } from "../bridge/types";
import { itemDescription } from "../lib/itemDescription";
import { UsageStatsList } from "../item/UsageStatsList";
import { Button } from "../ui/Button";
import { Sheet } from "../ui/Dialog";
import { InstallButton } from "../ui/InstallButton";
import type { CardInstallState, CardAction } from "../queue/installState";
import { getAllLabel, storyCountLine, type Story } from "./stories";
import { StarCount, ToolAvatar, TypeBadge } from "./StoryParts";

export type StoryActions = {
  openItem: (item: CatalogItem) => void;
  installState: (item: CatalogItem) => { state: CardInstallState; percent?: number; action: CardAction };
  install: (item: CatalogItem, action: CardAction) => void;
  /** The story's items left to install on the cart's agents, when more than one is left; else none. */
  getAll: (story: Story) => CatalogItem[] | null;
  addAll: (items: CatalogItem[]) => void;
  showShelf: (story: Story) => void;
};

/** A story's items in a side sheet, with the shelf link and "Get all". */
export function StorySheet({ story, onClose, actions }: { story: Story | null; onClose: () => void; actions: StoryActions }) {
  const language = useLanguage();
  const all = story ? actions.getAll(story) : null;
  return (
    <Sheet
      open={story !== null}
      onClose={onClose}
      title={story ? pick(story.title) : ""}
      description={story ? pick(story.blurb) : undefined}
      footer={
        story ? (
          <>
            {story.query ? (
              <Button
                onClick={() => {
                  onClose();
                  actions.showShelf(story);
                }}
              >
                {bilingual("Show the whole shelf", "Tüm rafı göster")}
              </Button>
            ) : null}
            {all ? (
              <Button
                variant="primary"
                onClick={() => {
                  onClose();
                  actions.addAll(all);
                }}
              >
                {getAllLabel(all.length, story.items.length)}
              </Button>
            ) : null}
          </>
        ) : null
      }
    >
      {story ? (
        <>
          <p className="story-sheet-line">
            {pick(story.kicker)} · {storyCountLine(story.items)}
          </p>
          <ul className="story-sheet-items">
            {story.items.map((item) => {
              const install = actions.installState(item);
              return (
                <li key={item.id} className="story-sheet-item">
                  <ToolAvatar item={item} />
                  <div className="story-item-text">
                    <p className="story-item-title">
                      <button
                        type="button"
                        className="ui-link story-item-name"
                        onClick={() => {
                          onClose();
                          actions.openItem(item);
                        }}
                      >
                        {item.name}
                      </button>{" "}
                      <TypeBadge item={item} />
                    </p>
                    <p className="story-item-description">{itemDescription(item, language)}</p>
                    <div className="story-item-meta">
                      <StarCount stars={item.stars} />
                      <UsageStatsList stats={item.stats} language={language} />
                    </div>
                  </div>
                  <InstallButton
                    state={install.state}
                    progress={install.percent ?? 0}
                    name={item.name}
                    size="sm"
                    onClick={() => actions.install(item, install.action)}
                    onBusyClick={() => {
                      onClose();
                      actions.install(item, install.action);
                    }}
                  />
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
    </Sheet>
  );
}
