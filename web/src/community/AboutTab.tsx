import { agentName } from "../desktop/agents";
import { categoryName } from "../item/labels";
import { bilingual, useLanguage } from "../i18n/language";
import { formatLongDate } from "../i18n/format";
import { CommunityBadgesSection } from "./CommunityBadgesSection";
import { PersonName, StaffMark } from "./display";
import { visibilityLabel } from "./labels";
import type { PageSlotProps } from "./slotTypes";

/** The About tab: the community's text, rules, badges and facts. */
export function AboutTab({ community, standing }: PageSlotProps) {
  useLanguage();
  const founded = community.createdAt ? new Date(community.createdAt) : null;
  const slow = community.slow ?? 0;
  const agents = (community.agents ?? []).map(agentName).join(", ");
  return (
    <div className="community-about-tab">
      <h3>{bilingual("About", "Hakkında")}</h3>
      <p className="community-text">{community.about || bilingual("No description yet.", "Henüz tanıtım yazısı yok.")}</p>
      <h3>{bilingual("Rules", "Kurallar")}</h3>
      <p className="community-text">{community.rules || bilingual("No rules written. Be kind and helpful.", "Kural yazılmamış. Nazik ve yardımcı ol.")}</p>
      <CommunityBadgesSection community={community} standing={standing} />
      <dl className="community-facts-list">
        {founded && !Number.isNaN(founded.getTime()) ? (
          <>
            <dt>{bilingual("Founded", "Kuruluş")}</dt>
            <dd>{formatLongDate(founded)}</dd>
          </>
        ) : null}
        {community.owner ? (
          <>
            <dt>{bilingual("Founder", "Kurucu")}</dt>
            <dd>
              <PersonName person={community.owner} name={community.owner.name ?? ""} />
              <StaffMark staff={community.owner.staff} />
            </dd>
          </>
        ) : null}
        {community.category ? (
          <>
            <dt>{bilingual("Field", "Alan")}</dt>
            <dd>{categoryName(community.category)}</dd>
          </>
        ) : null}
        <dt>{bilingual("Visibility", "Görünürlük")}</dt>
        <dd>{visibilityLabel(community.visibility)}</dd>
        {agents ? (
          <>
            <dt>{bilingual("Agents", "Ajanlar")}</dt>
            <dd>{agents}</dd>
          </>
        ) : null}
        {slow > 0 ? (
          <>
            <dt>{bilingual("Chat slow mode", "Sohbet yavaş modu")}</dt>
            <dd>{bilingual(`One message every ${slow} s`, `${slow} sn’de bir mesaj`)}</dd>
          </>
        ) : null}
      </dl>
    </div>
  );
}
