import { categoryName } from "../item/labels";
import { bilingual, useLanguage } from "../i18n/language";
import { CommunityPicture } from "./display";
import { memberLabel, membersCount, visibilityLabel } from "./labels";
import type { CommunityCard as Card } from "../site/communityModels";

/** A community in the directory: picture, name, facts, text and tags; a click opens its page. */
export function CommunityCard({ card, onOpen, official }: { card: Card; onOpen: () => void; official?: boolean }) {
  useLanguage();
  const tag = memberLabel(card.me);
  return (
    <li className="community-card" data-official={official ? "" : undefined}>
      <button type="button" className="community-card-open" onClick={onOpen}>
        <CommunityPicture path={card.avatar} name={card.name} size={official ? 48 : 40} />
        <span className="community-card-name">{card.name}</span>
      </button>
      <p className="community-facts">
        <span>{membersCount(card.members ?? 0)}</span>
        <span>{visibilityLabel(official ? "acik" : card.visibility)}</span>
        {card.category && !official ? <span>{categoryName(card.category)}</span> : null}
      </p>
      <p className="community-about">{card.about || bilingual("No description yet.", "Henüz tanıtım yazısı yok.")}</p>
      <p className="community-tags">
        {official || card.mark === "resmi" ? <span className="community-badge">{bilingual("Official", "Resmî")}</span> : null}
        {tag ? <span className="community-badge">{tag}</span> : null}
      </p>
    </li>
  );
}
