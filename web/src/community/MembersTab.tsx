import { useCallback, useEffect, useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { communityMemberLabel } from "../site/community";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { badgeName, badgeRule, memberBadges } from "../site/badges";
import { ErrorBlock, PersonLine, When } from "./display";
import { communityErrorText } from "./errors";
import { membersCount, roleLabel } from "./labels";
import type { Paged } from "../site/communityModels";
import type { PageSlotProps } from "./slotTypes";
import { isMember } from "./standing";
import { usePagedList } from "./usePagedList";

type MemberRow = {
  id: string;
  name?: string | null;
  handle?: string | null;
  avatar?: string | null;
  role?: string | null;
  staff?: boolean | null;
  badges?: (string | { key: string })[] | null;
  joinedAt?: string | null;
};

/** The Members tab: the people of a community, page by page. */
export function MembersTab({ community, standing }: PageSlotProps) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gate = gateState(session);
  const open = gate !== "checking" && gate !== "signin";
  const id = community.id;
  const load = useCallback((before: string | null) => siteExtras.members(id, before) as Promise<Paged<MemberRow>>, [siteExtras, id]);
  const list = usePagedList<MemberRow>(id, load, open);
  const [stars, setStars] = useState<string[]>([]);
  useEffect(() => {
    if (!open) return;
    let live = true;
    siteExtras.badges(id).then(
      (answer) => live && setStars(((answer as { stars?: string[] } | null)?.stars ?? []).map(String)),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [siteExtras, id, open]);

  if (gate === "checking") return <p role="status">{bilingual("Checking your account…", "Hesabın kontrol ediliyor…")}</p>;
  if (gate === "signin") return <AccessGate purpose={{ en: "see the members", tr: "üyeleri görmek" }} />;
  return (
    <div className="community-members">
      <h3>{membersCount(community.members ?? 0)}</h3>
      {isMember(standing) ? null : (
        <p className="community-quiet">{bilingual("Members with private profiles are visible to members only.", "Profili kapalı üyeleri yalnız üyeler görür.")}</p>
      )}
      {list.error ? <ErrorBlock text={`${bilingual("Members could not load.", "Üyeler yüklenemedi.")} ${communityErrorText(list.error, "members")}`} onRetry={list.retry} /> : null}
      {list.loading && list.items.length === 0 ? <Skeleton width="100%" height={120} /> : null}
      {!list.loading && !list.error && list.items.length === 0 ? (
        <EmptyState
          title={bilingual("No members to show", "Gösterilecek üye yok")}
          body={bilingual("Members with private profiles are not listed here.", "Profili kapalı üyeler burada listelenmez.")}
        />
      ) : null}
      {list.items.length > 0 ? (
        <ul className="community-member-rows" data-stale={list.stale ? "" : undefined}>
          {list.items.map((member) => {
            const name = member.name || communityMemberLabel();
            const badges = memberBadges(member.badges, stars.includes(String(member.id)));
            const extra = badges.length - 3;
            return (
              <li key={member.id} className="community-member">
                <PersonLine person={member} name={name} />
                {member.joinedAt ? (
                  <span>
                    {bilingual("joined ", "katıldı ")}
                    <When at={member.joinedAt} />
                  </span>
                ) : null}
                {badges.slice(0, 3).map((key) => (
                  <span key={key} className="community-badge" title={badgeRule(key)}>
                    {badgeName(key)}
                  </span>
                ))}
                {extra > 0 ? (
                  <span className="community-badge" title={bilingual(`${extra} more badges`, `${extra} rozet daha`)}>
                    +{extra}
                  </span>
                ) : null}
                {roleLabel(member.role) ? <span className="community-role">{roleLabel(member.role)}</span> : null}
              </li>
            );
          })}
        </ul>
      ) : null}
      {list.moreError ? <ErrorBlock text={communityErrorText(list.moreError, "members")} onRetry={list.retryMore} /> : null}
      {list.canMore ? (
        <Button loading={list.loadingMore} onClick={list.more}>
          {bilingual("Show more", "Daha fazla göster")}
        </Button>
      ) : null}
    </div>
  );
}
