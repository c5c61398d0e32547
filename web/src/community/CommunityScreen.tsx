import { useCallback, useEffect, useRef, useState } from "react";
import { ArrowLeft, MoreHorizontal } from "lucide-react";
import { gateState } from "../account/AccessGate";
import { categoryName } from "../item/labels";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { toSiteError, type SiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button, IconButton } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { EmptyState, Skeleton } from "../ui/feedback";
import { Menu, type MenuEntry } from "../ui/Menu";
import { Tabs } from "../ui/Tabs";
import { AboutTab } from "./AboutTab";
import { ChatTab } from "./ChatTab";
import type { CommunityShare, PageTarget } from "./CommunityView";
import { CommunityTopics } from "./CommunityTopics";
import { CommunityPicture, ErrorBlock, PersonName, StaffMark } from "./display";
import { communityErrorText } from "./errors";
import { membersCount, standingLine, visibilityLabel } from "./labels";
import { MembersTab } from "./MembersTab";
import type { Community } from "../site/communityModels";
import { PAGE_SLOTS, type PageSlotProps, type SlotTab } from "./pageSlots";
import { actionLabel, actionsFor, membershipDoneText, membershipPayload, standingOf, type MembershipAction } from "./standing";
import { firstTab, pageTabs, tabLabel, type PageTab } from "./tabs";

type Load = { status: "loading" } | { status: "ready"; community: Community } | { status: "failed"; error: SiteError };

function leaveText(visibility: string | null | undefined): string {
  if (visibility === "gizli") {
    return bilingual(
      "This community is secret: after leaving you will not see it until someone invites you again.",
      "Bu topluluk gizli: ayrıldıktan sonra biri seni yeniden davet edene kadar onu göremezsin.",
    );
  }
  if (visibility === "onayli") {
    return bilingual("To come back you will need to ask again and wait for approval.", "Geri dönmek için yeniden istek gönderip onay beklemen gerekir.");
  }
  return bilingual("You can join again at any time.", "İstediğin zaman yeniden katılabilirsin.");
}

/** One community: its header, the viewer's standing and actions, and the tabs the site turns on. */
export function CommunityScreen({
  target,
  backLabel,
  onBack,
  share,
}: {
  target: PageTarget;
  backLabel: string;
  onBack: () => void;
  share: CommunityShare;
}) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gate = gateState(session);
  const [load, setLoad] = useState<Load>({ status: "loading" });
  const [again, setAgain] = useState(0);
  const [tab, setTab] = useState<PageTab | null>(null);
  const [note, setNote] = useState("");
  const [busy, setBusy] = useState(false);
  const [confirmLeave, setConfirmLeave] = useState(false);
  const email = session.user?.email ?? "";
  const generation = useRef(0);

  useEffect(() => {
    const mine = ++generation.current;
    siteExtras.community(target.key).then(
      (answer) => mine === generation.current && setLoad({ status: "ready", community: answer as Community }),
      (failure: unknown) => mine === generation.current && setLoad({ status: "failed", error: toSiteError(failure) }),
    );
    return () => {
      generation.current++;
    };
  }, [siteExtras, target.key, email, again]);
  const reload = useCallback(() => setAgain((n) => n + 1), []);

  const back = (
    <Button variant="ghost" leading={<ArrowLeft size={14} aria-hidden="true" />} onClick={onBack}>
      {backLabel}
    </Button>
  );
  if (load.status === "loading") {
    return (
      <section className="community-page" aria-busy="true">
        {back}
        <Skeleton width="100%" height={120} />
      </section>
    );
  }
  if (load.status === "failed") {
    return (
      <section className="community-page">
        {back}
        {load.error.kind === "notFound" ? (
          <EmptyState
            title={bilingual("This community is not available", "Bu topluluk açılamadı")}
            body={bilingual(
              "The address may be wrong, the community may have closed, or it is open to its members only.",
              "Adres yanlış olabilir, topluluk kapanmış ya da yalnız üyelerine açık olabilir.",
            )}
          />
        ) : (
          <>
            <h2>{bilingual("The community could not open", "Topluluk açılamadı")}</h2>
            <ErrorBlock text={communityErrorText(load.error)} onRetry={reload} />
          </>
        )}
      </section>
    );
  }

  const community = load.community;
  const standing = standingOf(community, gate);
  const muted = !!community.me?.muted;
  const { primary, secondary } = actionsFor(standing, muted);
  const mayManage = !!community.can?.manage && PAGE_SLOTS.manageSections(community).length > 0;
  const tabs = pageTabs(community.tabs, mayManage);
  const shown = tab && tabs.includes(tab) ? tab : firstTab(tabs, target.tab);
  const slotProps: PageSlotProps = {
    community,
    standing,
    share,
    reload,
    note: setNote,
    showTab: (next) => {
      const id = tabs.find((entry) => entry === next);
      if (id) setTab(id);
    },
    close: onBack,
  };

  const run = async (action: MembershipAction) => {
    if (action === "sign-in") return share.signIn();
    if (gate === "verify") {
      share.verify();
      setNote(bilingual("Verify your email to join communities.", "Topluluklara katılmak için e-postanı doğrula."));
      return;
    }
    if (action === "leave" && !confirmLeave) return setConfirmLeave(true);
    setConfirmLeave(false);
    const payload = membershipPayload(action);
    if (!payload || busy) return;
    setBusy(true);
    try {
      const answer = (await siteExtras.membership(community.id, payload)) as { state?: string } | null;
      const done = membershipDoneText(action, answer?.state);
      if ((action === "leave" || action === "decline") && community.visibility === "gizli") {
        share.flash(done);
        onBack();
        return;
      }
      setNote(done);
      reload();
    } catch (failure) {
      const error = toSiteError(failure);
      if (error.kind === "unauthenticated") share.signIn();
      else if (error.kind === "emailUnverified") share.verify();
      setNote(communityErrorText(error, "join"));
    } finally {
      setBusy(false);
    }
  };

  const buttons = secondary.filter((action) => action === "decline" || action === "withdraw");
  const menu: MenuEntry[] = secondary
    .filter((action) => action === "mute" || action === "unmute" || action === "leave")
    .map((action) => ({ id: action, label: actionLabel(action), tone: action === "leave" ? ("danger" as const) : undefined, onSelect: () => void run(action) }));
  if (gate !== "signin" && gate !== "checking") {
    menu.push({
      id: "report",
      label: bilingual("Report community", "Topluluğu şikâyet et"),
      onSelect: () => share.report({ kind: "topluluk", id: community.id, label: community.name }),
    });
  }
  const official = community.mark === "resmi";
  const line = standingLine(standing);
  const ManageEntry = community.can?.manage ? PAGE_SLOTS.ManageEntry : null;

  return (
    <section className="community-page" data-standing={standing}>
      {back}
      <header className="community-page-head">
        <CommunityPicture path={community.cover} name={community.name} size={0} cover />
        <CommunityPicture path={community.avatar} name={community.name} size={64} />
        <p className="community-eyebrow">{official ? bilingual("Official community", "Resmî topluluk") : bilingual("Community", "Topluluk")}</p>
        <h2 data-official={official ? "" : undefined}>{community.name}</h2>
        {community.about ? <p className="community-about">{community.about}</p> : null}
        <p className="community-facts">
          <span>{membersCount(community.members ?? 0)}</span>
          <span>{visibilityLabel(community.visibility)}</span>
          {community.category ? <span>{categoryName(community.category)}</span> : null}
          {community.owner ? (
            <span>
              {bilingual("Founded by ", "Kurucu: ")}
              <PersonName person={community.owner} name={community.owner.name ?? ""} />
              <StaffMark staff={community.owner.staff} />
            </span>
          ) : null}
        </p>
        {line ? (
          <p className="community-standing">
            {line}
            {muted && (standing === "member" || standing === "moderator" || standing === "owner") ? (
              <span> · {bilingual("Notifications off", "Bildirimler kapalı")}</span>
            ) : null}
          </p>
        ) : null}
        <div className="community-actions">
          {primary ? (
            <Button variant="primary" loading={busy} onClick={() => void run(primary)}>
              {actionLabel(primary)}
            </Button>
          ) : null}
          {buttons.map((action) => (
            <Button key={action} disabled={busy} onClick={() => void run(action)}>
              {actionLabel(action)}
            </Button>
          ))}
          {ManageEntry ? <ManageEntry {...slotProps} /> : null}
          {menu.length > 0 ? (
            <Menu
              label={bilingual("More actions", "Diğer işlemler")}
              items={menu}
              trigger={
                <IconButton label={bilingual("More actions", "Diğer işlemler")} icon={<MoreHorizontal size={16} aria-hidden="true" />} />
              }
            />
          ) : null}
        </div>
        <p className="community-page-note" role="status" aria-live="polite">
          {note}
        </p>
      </header>
      <Tabs
        label={community.name}
        idPrefix={`community-${community.id}`}
        value={shown}
        tabs={tabs.map((id) => ({ id, label: tabLabel(id) }))}
        onChange={(next) => {
          setTab(next);
          setNote("");
        }}
      />
      <div className="community-tab-panel" role="tabpanel" id={`community-${community.id}-panel-${tabs.indexOf(shown)}`}>
        <TabBody tab={shown} props={slotProps} target={target} primary={primary} run={run} />
      </div>
      <Dialog
        open={confirmLeave}
        onClose={() => setConfirmLeave(false)}
        size="sm"
        title={bilingual(`Leave ${community.name}?`, `${community.name} topluluğundan ayrılıyor musun?`)}
        description={leaveText(community.visibility)}
        footer={
          <>
            <Button onClick={() => setConfirmLeave(false)}>{bilingual("Stay", "Kal")}</Button>
            <Button variant="danger" loading={busy} onClick={() => void run("leave")}>
              {bilingual("Leave", "Ayrıl")}
            </Button>
          </>
        }
      />
    </section>
  );
}

function TabBody({
  tab,
  props,
  target,
  primary,
  run,
}: {
  tab: PageTab;
  props: PageSlotProps;
  target: PageTarget;
  primary: MembershipAction | undefined;
  run: (action: MembershipAction) => Promise<void>;
}) {
  switch (tab) {
    case "topics":
      return <CommunityTopics {...props} topic={target.topic} primaryShown={!!primary} />;
    case "chat":
      return <ChatTab {...props} primary={primary} run={run} />;
    case "members":
      return <MembersTab {...props} />;
    case "about":
      return <AboutTab {...props} />;
    default: {
      const Slot = PAGE_SLOTS.tabs[tab as SlotTab];
      return <Slot {...props} />;
    }
  }
}
