import { useCallback, useEffect, useRef, useState } from "react";
import { ChevronLeft, MoreHorizontal } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { countLabel, formatShortDate } from "../i18n/format";
import { SITE_URL } from "../config/site";
import { toSiteError } from "../site/errors";
import { useSession } from "../site/session";
import { useServices } from "../services";
import { agentName } from "../desktop/agents";
import { Button, IconButton } from "../ui/Button";
import { Dialog } from "../ui/Dialog";
import { EmptyState, Skeleton } from "../ui/feedback";
import { Identicon } from "../ui/Identicon";
import { Menu, type MenuEntry } from "../ui/Menu";
import type { ConnectionAction, PeopleCommands, Profile, Relation } from "../site/people";
import { peopleChannel } from "../navigation/peopleChannel";
import { connectionActions, connectionLabel, stateDuring } from "./connection";
import { peopleErrorText } from "./errors";
import { accountGate, type PeopleOps } from "./gate";
import { ReportDialog, type ReportSubject } from "../community/ReportDialog";
import { personReport } from "./report";
import { ProfileEditor } from "./ProfileEditor";
import { groupBadges, groupRuleLine, type BadgeGroup, type PersonBadge } from "../site/badges";
import { useSiteMedia } from "../community/display";
import { postRowKey, recentActivity, type ActivityKind } from "./activity";
import { savedProfile } from "./savedProfile";

const FEATS: Record<string, [string, string]> = {
  "ilk-yayin": ["First release", "İlk yayın"],
  "ilk-satis": ["First sale", "İlk satış"],
  "yuz-satis": ["100 sales", "100 satış"],
  "bir-yil": ["One year", "Bir yıl"],
};

const ACTIVITY_KINDS: Record<ActivityKind, [string, string]> = {
  topic: ["Topic", "Konu"],
  comment: ["Comment", "Yorum"],
  post: ["Update", "Güncelleme"],
};

const linkLabel = (link: string) => {
  try {
    const url = new URL(link);
    return url.protocol === "https:" ? url.host.replace(/^www\./, "") : link;
  } catch {
    return link;
  }
};

export const profileAddress = (profile: Pick<Profile, "handle" | "id">) => `${SITE_URL}/u/${encodeURIComponent(profile.handle || profile.id)}`;

/** The relation of a signed-in viewer whose profile answer names none (one read before signing in): none yet. */
const NO_RELATION: Relation = { state: "none", mine: null };

type Load = { state: "loading" | "ready" | "error"; profile: Profile | null; error: { kind: string; text: string } | null };

/** One person's profile with the actions towards them; `post` names one of their posts to bring into view. */
export function ProfileView({
  commands,
  ops,
  profileKey,
  hintName,
  post,
  onBack,
}: {
  commands: PeopleCommands;
  ops: PeopleOps;
  profileKey: string;
  hintName?: string;
  post?: string;
  onBack: () => void;
}) {
  useLanguage();
  const { session: store } = useServices();
  const session = useSession(store);
  const userId = session.user?.id ?? null;
  const [load, setLoad] = useState<Load>({ state: "loading", profile: null, error: null });
  const [line, setLine] = useState<{ text: string; danger: boolean } | null>(null);
  const [following, setFollowing] = useState<boolean | null>(null);
  const [confirm, setConfirm] = useState<"remove" | "block" | null>(null);
  const [blockError, setBlockError] = useState<string | null>(null);
  const [blocked, setBlocked] = useState(false);
  const [busy, setBusy] = useState(false);
  const [reporting, setReporting] = useState<ReportSubject | null>(null);
  const [editing, setEditing] = useState(false);
  const [personBadges, setBadges] = useState<readonly PersonBadge[]>([]);
  const postRow = useRef<HTMLLIElement | null>(null);

  const read = useCallback(async () => {
    setLoad((current) => ({ ...current, state: "loading" }));
    try {
      const profile = await commands.profile(profileKey || null);
      setLoad({ state: "ready", profile, error: null });
    } catch (error) {
      const failure = toSiteError(error);
      setLoad((current) => ({ state: "error", profile: current.profile, error: { kind: failure.kind, text: peopleErrorText(failure, "profile") } }));
    }
  }, [commands, profileKey]);

  useEffect(() => {
    void read();
  }, [read, userId]);

  const profile = load.profile;
  const avatar = useSiteMedia(profile?.avatar);
  const cover = useSiteMedia(profile?.cover);
  useEffect(() => {
    setBadges([]);
    if (!profile?.id) return;
    let live = true;
    commands.badges(profile.id).then(
      (answer) => live && setBadges(Array.isArray(answer) ? (answer as PersonBadge[]) : []),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [commands, profile?.id, userId]);
  useEffect(() => {
    if (!profile || profile.me || !profile.publisher || !userId) return setFollowing(null);
    let live = true;
    commands.follows([profile.id]).then(
      (answer) => live && setFollowing((answer.following ?? []).includes(profile.id)),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [commands, profile?.id, profile?.me, profile?.publisher, userId]);

  useEffect(() => {
    postRow.current?.scrollIntoView?.({ block: "center" });
  }, [post, profile?.id]);

  // Grouped on every render, so that the badges' names and rules follow the interface language.
  const badges: BadgeGroup[] = groupBadges(personBadges);

  const back = (
    <Button variant="ghost" leading={<ChevronLeft size={16} aria-hidden="true" />} onClick={onBack}>
      {bilingual("People", "Kişiler")}
    </Button>
  );

  if (blocked) {
    return (
      <div className="people-profile">
        {back}
        <EmptyState
          title={bilingual("Blocked", "Engellendi")}
          body={bilingual(
            "You no longer see each other’s profiles and cannot message each other. Your connection and follows between you have ended.",
            "Artık birbirinizin profilini göremez ve mesajlaşamazsınız. Aranızdaki bağlantı ve takipler sona erdi.",
          )}
          actions={<Button onClick={ops.openPrivacy}>{bilingual("Manage blocked people", "Engellenen kişileri yönet")}</Button>}
        />
      </div>
    );
  }
  if (!profile) {
    if (load.state === "error" && load.error) {
      return (
        <div className="people-profile">
          {back}
          {load.error.kind === "notFound" ? (
            <EmptyState
              title={bilingual("This profile is not available", "Bu profil açık değil")}
              body={bilingual("The address may be wrong, or the person keeps their profile to themselves.", "Adres yanlış olabilir ya da kişi profilini yalnız kendine açık tutuyor.")}
            />
          ) : (
            <div role="alert">
              <p>{load.error.text}</p>
              <Button onClick={() => void read()}>{bilingual("Try again", "Tekrar dene")}</Button>
            </div>
          )}
        </div>
      );
    }
    return (
      <div className="people-profile" role="status" aria-label={bilingual(`Loading ${hintName || "profile"}`, `${hintName || "profil"} yükleniyor`)}>
        {back}
        <Skeleton shape="block" height={120} />
        <Skeleton shape="text" width="40%" />
      </div>
    );
  }

  const name = profile.name;
  const signedIn = session.user !== null;
  const rel = profile.rel ?? NO_RELATION;
  const patchRelation = (change: (relation: Relation) => Relation) =>
    setLoad((current) => (current.profile ? { ...current, profile: { ...current.profile, rel: change(current.profile.rel ?? NO_RELATION) } } : current));

  const runConnection = async (action: ConnectionAction) => {
    if (busy) return;
    if (!(await accountGate(ops, true, bilingual("Verify your email to connect with people.", "Kişilerle bağlantı kurmak için e-postanı doğrula.")))) return;
    const before = profile;
    setBusy(true);
    patchRelation((relation) => ({ ...relation, state: stateDuring(relation.state, action) }));
    try {
      const answer = await commands.connect(profile.id, action);
      try {
        setLoad({ state: "ready", profile: await commands.profile(profile.id), error: null });
      } catch {
        patchRelation((relation) => ({ ...relation, state: answer.state }));
      }
      const texts: Record<ConnectionAction, [string, string]> = {
        request: [`Request sent to ${name}.`, `${name} kişisine istek gönderildi.`],
        accept: [`You and ${name} are connected.`, `${name} ile bağlantı kurdunuz.`],
        decline: ["Request declined. They are not told.", "İstek reddedildi. Karşı tarafa söylenmez."],
        cancel: ["Request withdrawn.", "İstek geri çekildi."],
        remove: ["Connection removed.", "Bağlantı kaldırıldı."],
      };
      setLine({ text: bilingual(...texts[action]), danger: false });
    } catch (error) {
      setLoad((current) => ({ ...current, profile: before }));
      setLine({ text: peopleErrorText(toSiteError(error), "connect"), danger: true });
    } finally {
      setBusy(false);
      setConfirm(null);
    }
  };

  const mute = async () => {
    if (!(await accountGate(ops, true))) return;
    const muted = rel.mine === "sessiz";
    try {
      const answer = await commands.block(profile.id, muted ? null : "sessiz");
      patchRelation((relation) => ({ ...relation, mine: answer.kind ?? null }));
      setLine({
        text: muted ? bilingual(`${name} is unmuted.`, `${name} kişisinin sesi açıldı.`) : bilingual(`${name} is muted. Only you stop hearing from them.`, `${name} sessize alındı. Yalnız sen duymazsın.`),
        danger: false,
      });
    } catch (error) {
      setLine({ text: peopleErrorText(toSiteError(error), "block"), danger: true });
    }
  };

  const block = async () => {
    if (!(await accountGate(ops, true))) return setConfirm(null);
    setBusy(true);
    setBlockError(null);
    try {
      await commands.block(profile.id, "engel");
      setConfirm(null);
      setBlocked(true);
    } catch (error) {
      setBlockError(peopleErrorText(toSiteError(error), "block"));
    } finally {
      setBusy(false);
    }
  };

  const follow = async () => {
    if (following === null || !(await accountGate(ops, false))) return;
    const wanted = !following;
    setFollowing(wanted);
    try {
      const answer = await commands.follow(profile.id, wanted);
      if (typeof answer.following === "boolean") setFollowing(answer.following);
    } catch (error) {
      setFollowing(!wanted);
      setLine({ text: peopleErrorText(toSiteError(error), "connect"), danger: true });
    }
  };

  const copyLink = async () => {
    try {
      await navigator.clipboard.writeText(profileAddress(profile));
      setLine({ text: bilingual("Profile link copied.", "Profil bağlantısı kopyalandı."), danger: false });
    } catch {
      setLine({ text: bilingual("The link could not be copied.", "Bağlantı kopyalanamadı."), danger: true });
    }
  };

  let actions = null;
  if (profile.me) {
    actions = (
      <div className="people-actions">
        <Button variant="primary" onClick={() => setEditing(true)}>
          {bilingual("Edit profile", "Profili düzenle")}
        </Button>
        <ProfileEditor
          profile={profile}
          open={editing}
          onClose={() => setEditing(false)}
          onSaved={(next) => setLoad((current) => ({ ...current, profile: savedProfile(current.profile, next) }))}
          commands={commands}
          ops={ops}
        />
        {profile.open !== false ? <Button onClick={() => void copyLink()}>{bilingual("Copy link", "Bağlantıyı kopyala")}</Button> : null}
        {profile.open === false ? (
          <p>
            {bilingual("Your profile is visible only to you. Others see “not available”.", "Profilin yalnız sana görünür. Başkaları “açık değil” görür.")}{" "}
            <Button variant="ghost" onClick={ops.openPrivacy}>
              {bilingual("Privacy settings", "Gizlilik ayarları")}
            </Button>
          </p>
        ) : null}
      </div>
    );
  } else if (!signedIn) {
    actions = (
      <div className="people-actions">
        <Button
          variant="primary"
          onClick={() =>
            void ops.requestSignIn(bilingual("Sign in to connect and send messages.", "Bağlanmak ve mesaj göndermek için giriş yap.")).then((ok) => {
              if (ok) void read();
            })
          }
        >
          {bilingual("Sign in to connect", "Bağlanmak için giriş yap")}
        </Button>
      </div>
    );
  } else {
    const muted = rel.mine === "sessiz";
    const menu: MenuEntry[] = [
      { id: "mute", label: muted ? bilingual("Unmute", "Sesini aç") : bilingual("Mute", "Sessize al"), onSelect: () => void mute() },
      {
        id: "report",
        label: bilingual("Report", "Şikâyet et"),
        onSelect: () =>
          void accountGate(ops, true).then((ok) => {
            if (ok) setReporting(personReport(commands, profile));
          }),
      },
      { id: "block", label: bilingual("Block", "Engelle"), tone: "danger", onSelect: () => setConfirm("block") },
    ];
    const label = connectionLabel(rel.state);
    actions = (
      <div className="people-actions">
        {connectionActions(rel.state, profile.can?.connect === true).map((choice) => (
          <Button key={choice.action} variant={choice.action === "request" || choice.action === "accept" ? "primary" : "secondary"} disabled={busy} onClick={() => (choice.confirm ? setConfirm("remove") : void runConnection(choice.action))}>
            {choice.label}
          </Button>
        ))}
        {profile.can?.message ? (
          <Button variant={rel.state === "on" ? "primary" : "secondary"} onClick={() => peopleChannel.compose(profile.id, name)}>
            {bilingual("Message", "Mesaj")}
          </Button>
        ) : null}
        {following !== null ? (
          <Button aria-pressed={following} onClick={() => void follow()}>
            {following ? bilingual("Following", "Takip ediliyor") : bilingual("Follow", "Takip et")}
          </Button>
        ) : null}
        <Menu label={bilingual("More options", "Diğer seçenekler")} items={menu} trigger={<IconButton label={bilingual("More options", "Diğer seçenekler")} icon={<MoreHorizontal size={16} aria-hidden="true" />} />} />
        {label || muted ? <p className="people-rel">{[label, muted ? bilingual("Muted", "Sessizde") : null].filter(Boolean).join(" · ")}</p> : null}
      </div>
    );
  }

  const feats = (profile.feats ?? []).filter((feat) => Object.hasOwn(FEATS, feat.key));
  const picks = profile.picks ?? [];
  const communities = profile.communities ?? [];
  const activity = recentActivity(profile.activity);
  return (
    <div className="people-profile">
      {back}
      <header className="people-profile-head">
        {cover ? <img className="people-cover" src={cover} alt="" /> : null}
        {avatar ? <img className="people-avatar" src={avatar} alt="" width={96} height={96} /> : <Identicon name={name} size={96} />}
        {/* The spaces keep the badges apart from the name, on screen and in the heading a screen reader reads. */}
        <h2 className="people-profile-name">
          {name}
          {profile.staff ? <>{" "}<span className="dm-staff">{bilingual("QUV team", "QUV ekibi")}</span></> : null}
          {profile.verified ? (
            <>{" "}<span className="people-tier">{bilingual("Verified developer", "Onaylı geliştirici")}</span></>
          ) : profile.publisher ? (
            <>{" "}<span className="people-tier">{bilingual("Publisher", "Yayıncı")}</span></>
          ) : null}
        </h2>
        {profile.handle ? <p className="dm-handle">@{profile.handle}</p> : null}
        {profile.motto ? <p className="people-motto">“{profile.motto}”</p> : null}
        {profile.bio ? <p className="people-bio">{profile.bio}</p> : null}
        <dl className="people-facts">
          {typeof profile.since === "number" ? (
            <>
              <dt>{bilingual("Joined", "Katıldı")}</dt>
              <dd>{formatShortDate(new Date(profile.since))}</dd>
            </>
          ) : null}
          <dt>{bilingual("Connections", "Bağlantılar")}</dt>
          <dd>{profile.connections ?? 0}</dd>
          {(profile.agents ?? []).length > 0 ? (
            <>
              <dt>{bilingual("Uses", "Kullanıyor")}</dt>
              <dd>{(profile.agents ?? []).map((id) => agentName(id)).join(", ")}</dd>
            </>
          ) : null}
        </dl>
        {(profile.links ?? []).length > 0 ? (
          <div className="people-links">
            {(profile.links ?? []).map((link) => (
              <Button key={link} variant="ghost" size="sm" onClick={() => ops.openLink(link)}>
                {linkLabel(link)}
              </Button>
            ))}
          </div>
        ) : null}
        {feats.length > 0 ? (
          <ul className="people-feats">
            {feats.map((feat) => (
              <li key={feat.key}>{bilingual(...FEATS[feat.key])}</li>
            ))}
          </ul>
        ) : null}
        {actions}
        <p className="dm-status" role="status" data-tone={line?.danger ? "danger" : undefined}>
          {line?.text}
        </p>
      </header>
      {picks.length > 0 || profile.me ? (
        <section className="people-section">
          <h3>{bilingual("Showcase", "Vitrin")}</h3>
          {picks.length === 0 ? (
            <p>{bilingual("Your showcase is empty. Pin up to six skills from your favourites in Edit profile.", "Vitrinin boş. Profili düzenle’de favorilerinden altı skill’e kadar sabitle.")}</p>
          ) : (
            <ul>
              {picks.map((pick) => (
                <li key={pick.skill}>
                  <button type="button" className="people-row" onClick={() => ops.openTool(pick.localId || (pick.skill.includes(":") ? pick.skill : `quv-live:${pick.skill}`))}>
                    <span className="people-row-name">{pick.title || pick.skill}</span>
                    {pick.description ? <span className="people-row-motto">{pick.description}</span> : null}
                    <span className="people-tier">{pick.kind === "mcp" ? "MCP" : "Skill"}</span>
                    <span>{countLabel(pick.stars ?? 0, ["star", "stars"], "yıldız")}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
      ) : null}
      {(profile.products ?? []).length > 0 || (profile.repos ?? []).length > 0 ? (
        <section className="people-section">
          <h3>{bilingual("Published", "Yayınladıkları")}</h3>
          <ul>
            {(profile.products ?? []).map((product) => (
              <li key={product.id}>
                <button type="button" className="people-row" onClick={() => ops.openLink(`${SITE_URL}/product?id=${encodeURIComponent(product.id)}`)}>
                  <span className="people-row-name">{product.title}</span>
                  {typeof product.price === "number" ? <span>{countLabel(product.price, ["credit", "credits"], "kredi")}</span> : null}
                </button>
              </li>
            ))}
            {(profile.repos ?? []).map((repo) => (
              <li key={repo}>
                <button type="button" className="people-row" onClick={() => ops.openLink(`https://github.com/${repo}`)}>
                  <span className="people-row-name">{repo}</span>
                  <span>{bilingual("Open source on GitHub", "GitHub’da açık kaynak")}</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      {communities.length > 0 || profile.me ? (
        <section className="people-section">
          <h3>{bilingual("Communities", "Topluluklar")}</h3>
          {communities.length === 0 ? (
            <p>{bilingual("You have not joined a community yet.", "Henüz bir topluluğa katılmadın.")}</p>
          ) : (
            <div className="people-links">
              {communities.map((community) => (
                <Button key={community.id} variant="ghost" size="sm" onClick={() => ops.openLink(`${SITE_URL}/c/${encodeURIComponent(community.slug)}`)}>
                  {community.name}
                  {community.role === "sahip" ? ` · ${bilingual("Founder", "Kurucu")}` : community.role === "yonetici" ? ` · ${bilingual("Moderator", "Yönetici")}` : ""}
                </Button>
              ))}
            </div>
          )}
        </section>
      ) : null}
      {badges.length > 0 ? (
        <section className="people-section">
          <h3>{bilingual("Community badges", "Topluluk rozetleri")}</h3>
          <ul aria-label={bilingual("Community badges", "Topluluk rozetleri")}>
            {badges.map((badge) => (
              <li key={badge.key}>
                <span className="people-row-name">{badge.name}</span> <span className="people-row-motto">{groupRuleLine(badge)}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      {profile.activity ? (
        <section className="people-section">
          <h3>{bilingual("Recent activity", "Son etkinlik")}</h3>
          {activity.length === 0 ? (
            <p>{bilingual("No topics, comments or updates yet.", "Henüz konu, yorum ya da güncelleme yok.")}</p>
          ) : (
            <ul aria-label={bilingual("Recent activity", "Son etkinlik")}>
              {activity.map((row) => {
                const body = (
                  <>
                    <span className="people-tier">{bilingual(...ACTIVITY_KINDS[row.kind])}</span>
                    <span className="people-row-name">{row.text}</span>
                    {row.at !== null ? <span>{formatShortDate(new Date(row.at))}</span> : null}
                  </>
                );
                const target = row.target;
                const current = post !== undefined && row.key === postRowKey(post);
                return (
                  <li key={row.key} ref={current ? postRow : undefined} aria-current={current || undefined}>
                    {target ? (
                      <button type="button" className="people-row" onClick={() => ("link" in target ? ops.openLink(target.link) : ops.openTool(target.tool))}>
                        {body}
                      </button>
                    ) : (
                      <div className="people-row">{body}</div>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </section>
      ) : null}
      <Dialog
        open={confirm !== null}
        onClose={() => setConfirm(null)}
        size="sm"
        title={confirm === "block" ? bilingual(`Block ${name}?`, `${name} engellensin mi?`) : bilingual(`Remove ${name} from your connections?`, `${name} bağlantılarından kaldırılsın mı?`)}
        description={
          confirm === "block"
            ? bilingual(
                "You will no longer see each other’s profiles, messages or posts in people lists, and neither of you can message the other. Your connection and follows between you end and do not come back if you unblock later.",
                "Artık kişi listelerinde birbirinizin profilini, mesajlarını ya da gönderilerini görmezsiniz ve birbirinize yazamazsınız. Aranızdaki bağlantı ve takipler biter; engeli sonra kaldırsan da geri gelmez.",
              )
            : bilingual(
                "You can still see each other’s public profiles. To connect again, one of you sends a new request. Messages may be limited to connections.",
                "Birbirinizin açık profillerini görmeye devam edersiniz. Yeniden bağlanmak için biriniz yeni istek gönderir. Mesajlar bağlantılarla sınırlı olabilir.",
              )
        }
        footer={
          <>
            <Button onClick={() => setConfirm(null)}>{bilingual("Cancel", "Vazgeç")}</Button>
            <Button variant="danger" disabled={busy} onClick={() => void (confirm === "block" ? block() : runConnection("remove"))}>
              {confirm === "block" ? bilingual("Block", "Engelle") : bilingual("Remove connection", "Bağlantıyı kaldır")}
            </Button>
          </>
        }
      >
        {confirm === "block" && blockError ? <p role="alert">{blockError}</p> : null}
      </Dialog>
      <ReportDialog target={null} subject={reporting} onClose={() => setReporting(null)} onDone={(text) => setLine({ text, danger: false })} />
    </div>
  );
}
