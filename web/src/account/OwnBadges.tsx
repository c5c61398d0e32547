import { useEffect, useState } from "react";
import { groupBadges, groupRuleLine, type BadgeGroup, type PersonBadge } from "../site/badges";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";

/** The signed-in user's community badges, one entry per badge, for the account header; a failed read shows none. */
export function OwnBadges({ userId }: { userId: string }) {
  useLanguage();
  const { siteLayer } = useServices();
  const [badges, setBadges] = useState<readonly PersonBadge[]>([]);

  useEffect(() => {
    setBadges([]);
    let live = true;
    siteLayer.siteCall<unknown>("site_badges", { user: null }).then(
      (answer) => live && setBadges(Array.isArray(answer) ? (answer as PersonBadge[]) : []),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [siteLayer, userId]);

  // Grouped on every render so names and rules follow the interface language.
  const groups: BadgeGroup[] = groupBadges(badges);
  if (groups.length === 0) return null;
  return (
    <ul className="account-badges" aria-label={bilingual("Community badges", "Topluluk rozetleri")}>
      {groups.map((group) => (
        <li key={group.key} title={groupRuleLine(group)}>
          {group.name}
          {group.communities.length > 1 ? <span className="account-badge-count">{` ×${group.communities.length}`}</span> : null}
        </li>
      ))}
    </ul>
  );
}
