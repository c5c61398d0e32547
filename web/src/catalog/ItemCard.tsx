import { Star } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import type { Rect } from "../navigation/peek";
import { formatCompact } from "../i18n/format";
import { bilingual, useLanguage } from "../i18n/language";
import type { CatalogItem } from "../bridge/types";
import { itemDescription } from "../lib/itemDescription";
import { itemPictureName } from "../lib/itemPicture";
import { Identicon } from "../ui/Identicon";
import { InstallButton } from "../ui/InstallButton";
import { Badge } from "../ui/labels";
import type { CardAction, CardInstall } from "../queue/installState";
import type { ChartMark } from "./chartMarks";
import { TrustBadge } from "../item/blocks";
import { itemPublisher } from "../item/publisher";
import { UsageStatsList } from "../item/UsageStatsList";
import { VoteButtons } from "../settings/VoteButtons";

/**
 * What a card does, for the item it is told. One object for the whole page, whose identity does not
 * change, so that a card is drawn again only when its own item or state changes.
 */
export type CardActions = {
  toggleCheck: (item: CatalogItem) => void;
  open: (item: CatalogItem) => void;
  favorite: (item: CatalogItem) => Promise<void>;
  installAction: (item: CatalogItem, action: CardAction) => void;
  /** Opens the quick peek anchored to the card (none closes it). */
  peek?: (item: CatalogItem, anchor: Rect | null) => void;
};

export type CardProps = {
  item: CatalogItem;
  layout: "grid" | "list";
  /** The card's mark on a chart: its place, or that it is a staff pick leading the page. */
  rank?: ChartMark;
  install: CardInstall;
  favorite: boolean;
  selectable: boolean;
  checked: boolean;
  actions: CardActions;
  peeking?: boolean;
  /** The agent to vote for the item's usefulness on, given only while the item is installed there. */
  voteAgent?: string;
};

export const PEEK_DELAY_MS = 600;

function Stars({ stars }: { stars?: number }) {
  if (typeof stars !== "number") return <span className="card-stars" aria-hidden="true" />;
  const compact = formatCompact(stars);
  const title = bilingual(`${stars} GitHub ${stars === 1 ? "star" : "stars"}`, `${stars} GitHub yıldızı`);
  return (
    <span className="card-stars" title={title}>
      <Star size={12} strokeWidth={1.5} aria-hidden="true" /> {compact}
    </span>
  );
}

/** One catalog item as a card of the grid or a row of the list. */
export const ItemCard = memo(function ItemCard({ item, layout, rank, install, favorite, selectable, checked, actions, peeking, voteAgent }: CardProps) {
  const language = useLanguage();
  const onPeek = actions.peek && ((anchor: Rect | null) => actions.peek?.(item, anchor));
  const hover = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(hover.current), []);
  const anchorOf = (element: Element): Rect => {
    const box = (element.closest("[data-card-id]") ?? element).getBoundingClientRect();
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width };
  };
  const [saving, setSaving] = useState(false);
  const [favoriteFailed, setFavoriteFailed] = useState(false);
  const publisher = itemPublisher(item);
  const favoriteClick = async () => {
    if (saving) return;
    setSaving(true);
    setFavoriteFailed(false);
    try {
      await actions.favorite(item);
    } catch {
      setFavoriteFailed(true);
    } finally {
      setSaving(false);
    }
  };
  const buttonState = install.state === "busy" ? "busy" : install.state;
  return (
    <article
      className="catalog-card"
      data-layout={layout}
      data-card-id={item.id}
      data-kind={item.type}
      data-checked={checked ? "" : undefined}
      aria-label={item.name}
      onPointerLeave={() => peeking && onPeek?.(null)}
      onPointerDown={() => peeking && onPeek?.(null)}
      onBlur={(event) => peeking && !event.currentTarget.contains(event.relatedTarget as Node | null) && onPeek?.(null)}
    >
      <div className="card-avatar">
        <Identicon name={itemPictureName(item)} size={36} />
        {selectable ? (
          <input
            type="checkbox"
            className="card-check"
            checked={checked}
            title={checked ? bilingual("Unselect", "Seçimi kaldır") : bilingual("Select for batch install", "Toplu kurulum için seç")}
            aria-label={
              checked
                ? bilingual(`Unselect ${item.name}`, `${item.name} seçimini kaldır`)
                : bilingual(`Select ${item.name} for batch install`, `${item.name} toplu kurulum için seç`)
            }
            onChange={() => actions.toggleCheck(item)}
          />
        ) : null}
      </div>
      {rank === "pick" ? (
        <span className="card-rank" data-mark="pick">
          <Badge>{bilingual("Staff pick", "Editörün seçimi")}</Badge>
        </span>
      ) : rank !== undefined ? (
        <span className="card-rank">#{rank}</span>
      ) : null}
      <div className="card-main">
        <button
          type="button"
          className="card-name"
          aria-keyshortcuts={onPeek ? "Shift+Space" : undefined}
          onClick={() => actions.open(item)}
          onPointerEnter={(event) => {
            if (!onPeek || event.pointerType !== "mouse" || peeking) return;
            const target = event.currentTarget;
            window.clearTimeout(hover.current);
            hover.current = window.setTimeout(() => onPeek(anchorOf(target)), PEEK_DELAY_MS);
          }}
          onPointerLeave={() => window.clearTimeout(hover.current)}
          onPointerDown={() => window.clearTimeout(hover.current)}
          onKeyDown={(event) => {
            if (!onPeek || !event.shiftKey || event.key !== " ") return;
            event.preventDefault();
            if (!event.repeat) onPeek(peeking ? null : anchorOf(event.currentTarget));
          }}
        >
          {item.name}
        </button>
        <Badge kind={item.type} />
        <span className="card-source">{item.repo || publisher}</span>
        <p className="card-description">
          {favoriteFailed ? bilingual("Could not save the favorite. Try again.", "Favori kaydedilemedi. Tekrar dene.") : itemDescription(item, language)}
        </p>
        <div className="card-facts">
          <TrustBadge item={item} />
          <Stars stars={item.stars} />
          <UsageStatsList stats={item.stats} language={language} />
          {voteAgent ? <VoteButtons toolId={item.id} name={item.name} agentId={voteAgent} /> : null}
        </div>
      </div>
      <div className="card-actions">
        <button
          type="button"
          className="ui-icon-button card-favorite"
          data-variant="ghost"
          aria-pressed={favorite}
          disabled={saving}
          aria-label={favorite ? bilingual(`Remove ${item.name} from favorites`, `${item.name} favorilerden çıkar`) : bilingual(`Add ${item.name} to favorites`, `${item.name} favorilere ekle`)}
          onClick={() => void favoriteClick()}
        >
          <Star size={16} strokeWidth={1.5} aria-hidden="true" fill={favorite ? "currentColor" : "none"} />
        </button>
        <InstallButton state={buttonState} progress={install.percent ?? 0} name={item.name} size="sm" onClick={() => actions.installAction(item, install.action)} onBusyClick={() => actions.installAction(item, install.action)} />
      </div>
    </article>
  );
});
