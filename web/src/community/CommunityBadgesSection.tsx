import { useEffect, useState } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatDateTime, formatShortDate } from "../i18n/format";
import { useServices } from "../services";
import { useSession } from "../site/session";
import { ProgressBar, Skeleton } from "../ui/feedback";
import { badgeGoalText, badgeName, badgeSection, progressPercent } from "../site/badges";
import type { Badge, Community } from "../site/communityModels";
import { isMember, type Standing } from "./standing";

type CommunityBadges = { community?: Badge[]; progress?: Record<string, [number, number]>; stars?: string[] };
type MyBadges = { mine?: Badge[]; progress?: Record<string, [number, number]> };

/** The badges a community and the viewer earned there, and the progress toward the others. */
export function CommunityBadgesSection({ community, standing }: { community: Community; standing: Standing }) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const viewer = session.user?.id;
  const member = isMember(standing);
  const [theirs, setTheirs] = useState<CommunityBadges | null | undefined>(undefined);
  const [mine, setMine] = useState<MyBadges | null>(null);
  useEffect(() => {
    let live = true;
    siteExtras.badges(community.id).then(
      (answer) => live && setTheirs(answer as CommunityBadges),
      () => live && setTheirs(null),
    );
    return () => {
      live = false;
    };
  }, [siteExtras, community.id]);
  useEffect(() => {
    setMine(null);
    if (!member || !viewer) return;
    let live = true;
    siteExtras.myBadges(community.id).then(
      (answer) => live && setMine(answer as MyBadges),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [siteExtras, community.id, viewer, member]);

  if (theirs === undefined) return <Skeleton width="100%" height={64} />;
  const { earned, progress } = badgeSection(theirs, mine, viewer);
  if (earned.length === 0 && progress.length === 0) return null;
  return (
    <section className="community-badges" aria-label={bilingual("Badges", "Rozetler")}>
      <h3>{bilingual("Badges", "Rozetler")}</h3>
      {earned.length > 0 ? (
        <>
          <h4>{bilingual("Earned", "Kazanılan")}</h4>
          <ul>
            {earned.map((badge) => {
              const at = badge.at ? new Date(badge.at) : null;
              return (
                <li key={badge.key}>
                  {badgeName(badge.key)}
                  {badge.key === "yil" && (badge.years ?? 0) > 1 ? ` · ${badge.years}` : ""}
                  {badge.mine ? <span className="community-yours"> {bilingual("yours", "senin")}</span> : null}
                  {at && !Number.isNaN(at.getTime()) ? (
                    <time dateTime={at.toISOString()} title={formatDateTime(at)}>
                      {" "}
                      {formatShortDate(at)}
                    </time>
                  ) : null}
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
      {progress.length > 0 ? (
        <>
          <h4>{bilingual("Not earned yet", "Henüz kazanılmadı")}</h4>
          <ul>
            {progress.map(({ key, have, goal }) => {
              const name = badgeName(key);
              const goalText = badgeGoalText(key, goal);
              return (
                <li key={key}>
                  {name} {have} / {goal}
                  <ProgressBar value={progressPercent(have, goal)} label={bilingual(`${name}: ${have} of ${goal}`, `${name}: ${have} / ${goal}`)} />
                  {goalText ? <span className="community-goal">{goalText}</span> : null}
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
    </section>
  );
}
