import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { useServices } from "../../services";
import { toSiteError, errorText, type SiteError } from "../../site/errors";
import { useSession } from "../../site/session";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import type { PageSlotProps } from "../slotTypes";
import { CommunityPicture, PersonName, StaffMark } from "../display";
import { notOpenYet } from "../errors";
import { useRoot } from "../../navigation/rootContext";
import { siteLink } from "./feed";
import { ListFailure } from "./ListFailure";
import { officialCommands, type PublisherPage } from "./api";
import { appendPage } from "../manage/members";
import { followFailureText, isNewPublisher, settleFollow, startFollow, tierLabel, type FollowState, type Publisher } from "./official";

const FILTERS = [
  { key: "hepsi", en: "All", tr: "Tümü", count: "all" },
  { key: "partner", en: "Partner", tr: "Partner", count: "partner" },
  { key: "onayli", en: "Approved", tr: "Onaylı", count: "approved" },
  { key: "yeni", en: "New", tr: "Yeni", count: null },
  { key: "takip", en: "Most followed", tr: "En çok takip edilen", count: null },
] as const;

/** The Publishers tab: everyone who publishes, with follows flipped at once and put back on failure. */
export function PublisherDirectory({ share }: PageSlotProps) {
  useLanguage();
  const { siteLayer, session } = useServices();
  const state = useSession(session);
  const root = useRoot();
  const signedIn = !!state.user;
  const commands = useMemo(() => officialCommands(siteLayer.siteCall), [siteLayer]);
  const [filter, setFilter] = useState<(typeof FILTERS)[number]["key"]>("hepsi");
  const [list, setList] = useState<Publisher[] | null>(null);
  const [counts, setCounts] = useState<PublisherPage["counts"]>({});
  const [next, setNext] = useState<string | null>(null);
  const [error, setError] = useState<SiteError | null>(null);
  const [follows, setFollows] = useState<FollowState>({ following: new Set(), running: null });
  const [me, setMe] = useState<string | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const generation = useRef(0);

  const signedInNow = useRef(signedIn);
  signedInNow.current = signedIn;
  const listNow = useRef(list);
  listNow.current = list;

  const askFollows = useCallback(
    (ids: string[]) => {
      if (!signedInNow.current || ids.length === 0) return;
      void commands.follows(ids.slice(0, 50)).then(
        (answer) => {
          setFollows((current) => ({ ...current, following: new Set([...current.following, ...(answer.following ?? [])]) }));
          setMe(answer.me ?? null);
        },
        () => undefined,
      );
    },
    [commands],
  );

  // Signing in while the list is shown asks for the follow states of its first rows.
  useEffect(() => {
    if (signedIn) askFollows((listNow.current ?? []).map((item) => item.id));
  }, [signedIn, askFollows]);

  const load = useCallback(
    async (page: number) => {
      const mine = page === 1 ? ++generation.current : generation.current;
      try {
        const answer = await commands.publishers(filter, page);
        if (mine !== generation.current) return;
        setList((held) => (page === 1 ? appendPage([], answer.items ?? []) : appendPage(held ?? [], answer.items ?? [])));
        setCounts(answer.counts ?? {});
        setNext(answer.next ?? null);
        setError(null);
        askFollows((answer.items ?? []).map((item) => item.id));
      } catch (failure) {
        if (mine === generation.current) setError(toSiteError(failure));
      }
    },
    [commands, filter, askFollows],
  );

  useEffect(() => {
    setList(null);
    void load(1);
  }, [load]);

  const toggle = async (publisher: Publisher) => {
    if (!signedIn) {
      share.signIn();
      setNote(bilingual("Sign in to follow publishers.", "Yayıncıları takip etmek için giriş yap."));
      return;
    }
    const started = startFollow(follows, publisher.id);
    if (!started) return;
    setFollows(started.state);
    try {
      const answer = await commands.follow(publisher.id, started.on);
      setFollows((current) => settleFollow(current, publisher.id, started.on, true));
      setList((held) => held?.map((row) => (row.id === publisher.id ? { ...row, followers: answer.followers ?? row.followers } : row)) ?? held);
      setNote(started.on ? bilingual(`You follow ${publisher.name}.`, `${publisher.name} takip ediliyor.`) : bilingual(`You no longer follow ${publisher.name}.`, `${publisher.name} artık takip edilmiyor.`));
    } catch (failure) {
      const error = toSiteError(failure);
      setFollows((current) => settleFollow(current, publisher.id, started.on, false));
      if (error.kind === "unauthenticated") share.signIn();
      setNote(followFailureText(error.kind) ?? errorText(error));
    }
  };

  if (error && (notOpenYet(error) || !list))
    return (
      <ListFailure
        error={error}
        closedTitle={bilingual("Publishers are not available yet", "Yayıncılar henüz açık değil")}
        closedBody={bilingual("The site has not opened this list yet.", "Site bu listeyi henüz açmadı.")}
        failed={bilingual("Publishers could not load.", "Yayıncılar yüklenemedi.")}
        retry={() => void load(1)}
      />
    );
  const now = Date.now();
  return (
    <section className="publishers">
      <p>{bilingual("Every publisher in the ecosystem.", "Ekosistemdeki bütün yayıncılar.")}</p>
      <ChoiceSwitch
        label={bilingual("Filter", "Süzgeç")}
        choices={FILTERS.map((entry) => {
          const count = entry.count ? counts[entry.count] : undefined;
          return { key: entry.key, label: bilingual(entry.en, entry.tr) + (typeof count === "number" ? ` ${count}` : "") };
        })}
        chosen={filter}
        onChoose={setFilter}
      />
      {list && list.length === 0 ? (
        <div className="manage-empty">
          <h4>{filter === "hepsi" ? bilingual("No publishers yet", "Henüz yayıncı yok") : bilingual("No publishers with this filter", "Bu süzgeçte yayıncı yok")}</h4>
          <p>{bilingual("People who publish skills, MCP servers and repositories appear here.", "Skill, MCP sunucusu ve repo yayımlayanlar burada görünür.")}</p>
        </div>
      ) : null}
      <ul className="publisher-rows">
        {(list ?? []).map((publisher) => {
          const following = follows.following.has(publisher.id);
          return (
            <li key={publisher.id} data-publisher={publisher.id}>
              <CommunityPicture path={publisher.avatar} name={publisher.name} size={40} round />
              <PersonName person={publisher} name={publisher.name} />
              <StaffMark staff={publisher.staff} /> <span className="manage-badge">{tierLabel(publisher.tier)}</span>
              {isNewPublisher(publisher.since, now) ? <span className="manage-badge">{bilingual("New", "Yeni")}</span> : null}
              <span className="manage-hint">{bilingual(`${publisher.followers ?? 0} followers`, `${publisher.followers ?? 0} takipçi`)}</span>
              {(publisher.products ?? 0) > 0 ? <span className="manage-hint">{bilingual(`${publisher.products} skills`, `${publisher.products} skill`)}</span> : null}
              {(publisher.repos ?? 0) > 0 ? <span className="manage-hint">{bilingual(`${publisher.repos} repos`, `${publisher.repos} repo`)}</span> : null}
              {publisher.community ? (
                <Button size="sm" variant="ghost" onClick={() => root.openLink(siteLink(`c/${encodeURIComponent(publisher.community!)}`))}>
                  {bilingual("Their community", "Topluluğu")}
                </Button>
              ) : null}
              {publisher.id !== me ? (
                <Button size="sm" aria-pressed={following} disabled={follows.running !== null} onClick={() => void toggle(publisher)}>
                  {following ? bilingual("Following", "Takip ediliyor") : bilingual("Follow", "Takip et")}
                </Button>
              ) : null}
            </li>
          );
        })}
      </ul>
      {note ? (
        <p className="manage-note" role="status">
          {note}
        </p>
      ) : null}
      {next ? <Button onClick={() => void load(Number(next))}>{bilingual("Show more", "Daha fazla göster")}</Button> : null}
    </section>
  );
}
