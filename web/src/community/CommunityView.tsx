import { useEffect, useMemo, useState, type ReactNode } from "react";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { gateState } from "../account/AccessGate";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { EmptyState } from "../ui/feedback";
import type { CommunityLink } from "../navigation/communityLinks";
import { useFlash } from "./useFlash";
import { ReplyStore } from "./replies";
import { ReportDialog, type ReportTarget } from "./ReportDialog";
import { VoteStore } from "./votes";

export type CommunitySubTab = "discussions" | "communities" | "mine" | "comments" | "people" | "messages";

const EYEBROWS: Record<string, [string, string]> = {
  discussions: ["Discussions", "Tartışmalar"],
  communities: ["Communities", "Topluluklar"],
  mine: ["My communities", "Topluluklarım"],
  comments: ["Skill comments", "Skill yorumları"],
};

/** A community page to open: its slug or id, and the tab and topic a link asked for. */
export type PageTarget = { key: string; tab?: string; topic?: string };

/**
 * What the view hands to its lists and community pages: votes, local replies, the flash line, the
 * sign-in requests, the report dialog and the community page.
 */
export type CommunityShare = {
  votes: VoteStore;
  replies: ReplyStore;
  /** Shows a short line above the view; `danger` marks a failure. */
  flash: (text: string, danger?: boolean) => void;
  signIn: () => void;
  verify: () => void;
  report: (target: ReportTarget) => void;
  /** Opens a community page; it belongs to the sub-tab it was opened from (or the one given). */
  openPage: (target: PageTarget, from?: CommunitySubTab) => void;
  /** Shows another sub-tab. */
  selectSubTab: (subTab: CommunitySubTab) => void;
};

export type PageProps = { target: PageTarget; from: CommunitySubTab; close: () => void; share: CommunityShare };

/** Shown outside the desktop window, where the live community cannot load. */
function PreviewState() {
  return (
    <EmptyState
      level={2}
      title={bilingual("Live community is available in the desktop app", "Canlı topluluk masaüstü uygulamasında")}
      body={bilingual(
        "Discussions, communities and skill comments load inside the QUV skills desktop app for Linux, where you can also post, reply, chat and vote.",
        "Tartışmalar, topluluklar ve skill yorumları Linux için QUV skills masaüstü uygulamasında yüklenir; orada konu açıp yanıtlayabilir, sohbet edebilir ve oy verebilirsin.",
      )}
    />
  );
}

/**
 * The Community tab: its header, the flash line and the body of the selected sub-tab. A link
 * target from the root picks what opens first.
 */
export function CommunityView({
  bodies = {},
  actions = {},
  dialogs,
  page,
}: {
  bodies?: Partial<Record<CommunitySubTab, (share: CommunityShare, link: CommunityLink | undefined) => ReactNode>>;
  actions?: Partial<Record<CommunitySubTab, () => void>>;
  /** Dialogs the view's header actions open, whatever the sub-tab. */
  dialogs?: (share: CommunityShare) => ReactNode;
  /** The community page, when one is open for the shown sub-tab. */
  page?: (props: PageProps) => ReactNode;
}) {
  useLanguage();
  const { siteLayer, site, session: sessionStore } = useServices();
  const root = useRoot();
  const session = useSession(sessionStore);
  const sessionRef = useMemo(() => ({ current: session }), []);
  sessionRef.current = session;
  const [flashText, flash, flashDanger] = useFlash();
  const subTab = (root.subTab("community") ?? "discussions") as CommunitySubTab;
  const link = root.communityLink?.target;
  const [open, setOpen] = useState<{ target: PageTarget; from: CommunitySubTab } | null>(() =>
    link?.kind === "community" ? { target: { key: link.slug, tab: link.tab, topic: link.topic }, from: "communities" } : null,
  );
  const [reporting, setReporting] = useState<ReportTarget | null>(null);
  const subTabRef = useMemo(() => ({ current: subTab }), []);
  subTabRef.current = subTab;
  const share = useMemo<CommunityShare>(() => {
    const signIn = () => void root.requireAccount(bilingual("vote", "oy vermek"));
    const verify = () => void root.requireVerified(bilingual("vote", "oy vermek"));
    const votes = new VoteStore({
      vote: (kind, id) => site.siteVote(kind, id),
      gate: () => gateState(sessionRef.current),
      flash,
    });
    const replies = new ReplyStore({
      comment: (comment) => site.siteCommentCreate(comment) as Promise<{ id: string }>,
      name: () => sessionRef.current.user?.name ?? "",
    });
    return {
      votes,
      replies,
      flash,
      signIn,
      verify,
      report: setReporting,
      openPage: (target, from) => setOpen({ target, from: from ?? subTabRef.current }),
      selectSubTab: (next) => root.selectSubTab("community", next),
    };
    // One store for the life of the view: votes keep their values while lists reload.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const gate = gateState(session);
  useEffect(() => share.votes.gateChanged(gate), [share, gate]);

  if (siteLayer.siteMode !== "native") return <PreviewState />;
  const report = (
    <ReportDialog target={reporting} onClose={() => setReporting(null)} onDone={flash} onSignIn={share.signIn} />
  );
  if (open && open.from === subTab && page) {
    return (
      <div className="community-view" data-sub-tab={subTab}>
        <p className="community-flash" data-tone={flashDanger ? "danger" : undefined} role="status" aria-live="polite">
          {flashText}
        </p>
        {page({ target: open.target, from: open.from, close: () => setOpen(null), share })}
        {dialogs?.(share)}
        {report}
      </div>
    );
  }
  const primary = actions[subTab];
  const groups = subTab === "communities" || subTab === "mine";
  const eyebrow = EYEBROWS[subTab];
  const body = bodies[subTab];
  return (
    <div className="community-view" data-sub-tab={subTab}>
      {eyebrow ? (
        <header className="community-head">
          <p className="community-eyebrow">{bilingual(eyebrow[0], eyebrow[1])}</p>
          <h1>{bilingual("Community", "Topluluk")}</h1>
          <p className="community-lede">
            {groups
              ? bilingual(
                  "Groups around agents and fields. Join one to read its topics, talk in its chat and meet its members.",
                  "Ajanlar ve alanlar etrafında gruplar. Birine katıl; konularını oku, sohbetinde konuş, üyeleriyle tanış.",
                )
              : bilingual(
                  "Questions, setups and tips from people using QUV. Read, reply and vote right here.",
                  "QUV kullananlardan sorular, kurulumlar ve ipuçları. Burada oku, yanıtla, oy ver.",
                )}
          </p>
          {primary ? (
            <Button variant="primary" onClick={primary}>
              {groups ? bilingual("Create community", "Topluluk kur") : bilingual("New topic", "Yeni konu")}
            </Button>
          ) : null}
        </header>
      ) : null}
      <p className="community-flash" data-tone={flashDanger ? "danger" : undefined} role="status" aria-live="polite">
        {flashText}
      </p>
      {body?.(share, link)}
      {dialogs?.(share)}
      {report}
    </div>
  );
}
