import { useCallback, useState } from "react";
import { AccessGate, gateState } from "../account/AccessGate";
import { bilingual, useLanguage } from "../i18n/language";
import { useServices } from "../services";
import { toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { Tabs } from "../ui/Tabs";
import { OnTheirWay } from "./CommunityDirectory";
import type { CommunityShare } from "./CommunityView";
import { CommunityPicture, ErrorBlock } from "./display";
import { communityErrorText, notOpenYet } from "./errors";
import { earlyInvited, earlyJoined } from "./firstLoads";
import { roleLabel } from "./labels";
import type { CommunityCard, Paged } from "../site/communityModels";
import { usePagedList } from "./usePagedList";

type List = "uye" | "davet" | "istek";

const FIRST_PAGES: Partial<Record<List, typeof earlyJoined>> = { uye: earlyJoined, davet: earlyInvited };

type Answer = "accept" | "decline" | "withdraw";

const EMPTY: Record<List, [string, string, string, string]> = {
  uye: ["You have not joined a community yet", "Henüz bir topluluğa katılmadın", "Find one in Communities and join it.", "Topluluklar’da birini bul ve katıl."],
  davet: ["No invitations", "Davet yok", "When a community invites you, it shows up here.", "Bir topluluk seni davet edince burada görünür."],
  istek: ["No pending requests", "Bekleyen istek yok", "Requests to communities that approve members wait here.", "Onaylı topluluklara gönderdiğin istekler burada bekler."],
};

const PAYLOAD: Record<Answer, { action: string }> = { accept: { action: "join" }, decline: { action: "leave" }, withdraw: { action: "cancelRequest" } };

/** The `mine` sub-tab: communities joined, invitations and requests. */
export function MyCommunities({ share }: { share: CommunityShare }) {
  useLanguage();
  const { siteExtras, session: store } = useServices();
  const session = useSession(store);
  const gate = gateState(session);
  const signedIn = gate !== "checking" && gate !== "signin";
  const [tab, setTab] = useState<List>("uye");
  const [joinedKey, setJoinedKey] = useState(0);
  const [busy, setBusy] = useState<string | null>(null);
  const [note, setNote] = useState("");
  // The first pages of the joined and invited lists may have left when the sub-tab was chosen.
  const loader = (list: List) => (before: string | null) => {
    const early = before === null ? FIRST_PAGES[list] : undefined;
    return (early ? early.take(siteExtras) : siteExtras.myCommunities(list, before)) as Promise<Paged<CommunityCard>>;
  };
  const joined = usePagedList<CommunityCard>(`uye:${joinedKey}`, useCallback(loader("uye"), [siteExtras]), signedIn && tab === "uye");
  const invited = usePagedList<CommunityCard>("davet", useCallback(loader("davet"), [siteExtras]), signedIn);
  const requested = usePagedList<CommunityCard>("istek", useCallback(loader("istek"), [siteExtras]), signedIn && tab === "istek");
  const lists = { uye: joined, davet: invited, istek: requested };

  if (gate === "checking") return <p role="status">{bilingual("Checking your account…", "Hesabın kontrol ediliyor…")}</p>;
  if (gate === "signin") return <AccessGate purpose={{ en: "see your communities", tr: "topluluklarını görmek" }} onSignIn={share.signIn} />;

  const answer = async (card: CommunityCard, action: Answer) => {
    if (busy) return;
    if (gate === "verify") {
      setNote(bilingual("Verify your email to answer invitations and requests.", "Davet ve isteklere yanıt vermek için e-postanı doğrula."));
      return;
    }
    setBusy(card.id);
    setNote("");
    try {
      await siteExtras.membership(card.id, PAYLOAD[action]);
      (action === "withdraw" ? requested : invited).remove(card.id);
      if (action === "accept") setJoinedKey((n) => n + 1);
      share.flash(
        action === "accept"
          ? bilingual(`You joined ${card.name}.`, `${card.name} topluluğuna katıldın.`)
          : action === "decline"
            ? bilingual("Invitation declined.", "Davet reddedildi.")
            : bilingual("Your request was withdrawn.", "İsteğin geri çekildi."),
      );
    } catch (failure) {
      setNote(communityErrorText(toSiteError(failure), "join"));
    } finally {
      setBusy(null);
    }
  };

  const list = lists[tab];
  const invitations = invited.items.length > 0 ? `${invited.items.length}${invited.next ? "+" : ""}` : undefined;
  const [emptyEn, emptyTr, textEn, textTr] = EMPTY[tab];
  return (
    <section className="community-mine">
      {gate === "verify" ? <AccessGate purpose={{ en: "join communities and answer invitations", tr: "topluluklara katılmak ve davetleri yanıtlamak" }} /> : null}
      <Tabs
        label={bilingual("My communities", "Topluluklarım")}
        value={tab}
        onChange={setTab}
        tabs={[
          { id: "uye", label: bilingual("Joined", "Katıldıkların") },
          { id: "davet", label: bilingual("Invitations", "Davetler"), count: invitations },
          { id: "istek", label: bilingual("Requests", "İstekler") },
        ]}
      />
      {note ? (
        <p className="community-note" role="alert">
          {note}
        </p>
      ) : null}
      {list.error && notOpenYet(list.error) && list.items.length === 0 ? (
        <OnTheirWay text={bilingual("This part of QUV skills is not open yet.", "QUV skills’in bu bölümü henüz açılmadı.")} />
      ) : list.error ? (
        <ErrorBlock text={`${bilingual("This list could not load.", "Bu liste yüklenemedi.")} ${communityErrorText(list.error)}`} onRetry={list.retry} />
      ) : null}
      {list.loading && list.items.length === 0 ? (
        <ul className="community-rows" aria-hidden="true">
          {[0, 1, 2].map((index) => (
            <li key={index}>
              <Skeleton width="100%" height={48} />
            </li>
          ))}
        </ul>
      ) : null}
      {!list.loading && !list.error && list.items.length === 0 ? (
        <EmptyState
          title={bilingual(emptyEn, emptyTr)}
          body={bilingual(textEn, textTr)}
          actions={tab === "uye" ? <Button onClick={() => share.selectSubTab("communities")}>{bilingual("Browse communities", "Toplulukları gez")}</Button> : undefined}
        />
      ) : null}
      {list.items.length > 0 ? (
        <ul className="community-rows" data-stale={list.stale ? "" : undefined}>
          {list.items.map((card) => (
            <li key={card.id} className="community-row">
              <CommunityPicture path={card.avatar} name={card.name} size={40} />
              <button type="button" className="community-title" onClick={() => share.openPage({ key: card.slug })}>
                {card.name}
              </button>
              {card.about ? <p className="community-about">{card.about}</p> : null}
              {tab === "uye" && roleLabel(card.me?.role) ? <span className="community-role">{roleLabel(card.me?.role)}</span> : null}
              {tab === "uye" && card.unread ? (
                <Button size="sm" onClick={() => share.openPage({ key: card.slug, tab: "chat" })}>
                  {bilingual("New messages", "Yeni mesajlar")}
                </Button>
              ) : null}
              {tab === "davet" ? (
                <>
                  <Button size="sm" variant="primary" loading={busy === card.id} onClick={() => void answer(card, "accept")}>
                    {bilingual("Accept", "Kabul et")}
                  </Button>
                  <Button size="sm" disabled={busy === card.id} onClick={() => void answer(card, "decline")}>
                    {bilingual("Decline", "Reddet")}
                  </Button>
                </>
              ) : null}
              {tab === "istek" ? (
                <Button size="sm" loading={busy === card.id} onClick={() => void answer(card, "withdraw")}>
                  {bilingual("Withdraw request", "İsteği geri çek")}
                </Button>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}
      {list.moreError ? <ErrorBlock text={communityErrorText(list.moreError)} onRetry={list.retryMore} /> : null}
      {list.canMore ? (
        <Button loading={list.loadingMore} onClick={list.more}>
          {bilingual("Show more", "Daha fazla göster")}
        </Button>
      ) : null}
    </section>
  );
}
