import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { Lock } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { SearchField } from "./SearchField";
import { COMMUNITY_CHANNELS, communityMemberLabel } from "../site/community";
import { toSiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { boardRows, DEFAULT_QUERY, type BoardQuery, type BoardTopic } from "./board";
import { communityErrorText } from "./errors";
import type { CommunityShare } from "./CommunityView";
import { PersonName, reducedMotion, StaffMark, When } from "./display";
import { useReplies } from "./replies";
import { TopicThread, type ReplyRecord } from "./TopicThread";
import { VoteButton } from "./VoteButton";

export type BoardPage = { items: BoardTopic[]; more: boolean };

function channelLabel(key: string): string {
  const channel = COMMUNITY_CHANNELS.find((entry) => entry.key === key);
  return channel ? bilingual(channel.en, channel.tr) : key;
}

/** What a board inside a community page changes: texts, limits, the reply gate and moderation. */
export type BoardCommunity = {
  name: string;
  /** Stands where the reply box would be, for viewers who may not reply. */
  replyGate?: string;
  /** Replaces voting for viewers who may not vote. */
  voteBlock?: string;
  /** Actions on a topic; `reload` reads the board's page again. */
  moderation?: (topic: BoardTopic, reload: () => void) => ReactNode;
};

/**
 * A topic list: the site-wide discussions (search, channel filter) or a community's topics, with
 * pages, one open topic at a time and the focused topic of a link or a new post.
 */
export function DiscussionBoard({
  share,
  load,
  loadReplies,
  loadTopic,
  posted = [],
  focusedId,
  community,
}: {
  share: CommunityShare;
  load: (query: BoardQuery) => Promise<BoardPage>;
  loadReplies: (topic: string) => Promise<ReplyRecord[]>;
  loadTopic?: (id: string) => Promise<BoardTopic>;
  posted?: BoardTopic[];
  focusedId?: string;
  community?: BoardCommunity;
}) {
  useLanguage();
  useReplies(share.replies);
  const [query, setQuery] = useState<BoardQuery>(DEFAULT_QUERY);
  const [box, setBox] = useState("");
  const [page, setPage] = useState<BoardPage | null>(null);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState("");
  const [open, setOpen] = useState<string | null>(null);
  const [again, setAgain] = useState(0);
  const generation = useRef(0);
  const [focused, setFocused] = useState<BoardTopic | undefined>(undefined);
  const scrolled = useRef(false);
  const list = useRef<HTMLUListElement | null>(null);

  useEffect(() => {
    if (!focusedId) return;
    setBox("");
    setQuery(DEFAULT_QUERY);
    setOpen(focusedId);
    scrolled.current = false;
    let live = true;
    loadTopic?.(focusedId).then(
      (topic) => live && topic && setFocused(topic),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [focusedId, loadTopic]);

  useEffect(() => {
    const search = box.trim();
    if (search === query.search) return;
    const timer = setTimeout(() => {
      setQuery((current) => ({ ...current, search, page: 1 }));
      setOpen(null);
    }, 300);
    return () => clearTimeout(timer);
  }, [box, query.search]);

  useEffect(() => {
    const mine = ++generation.current;
    setLoading(true);
    setFailed("");
    load(query).then(
      (answer) => {
        if (mine !== generation.current) return;
        setPage({ items: answer.items ?? [], more: !!answer.more });
        setLoading(false);
      },
      (failure: unknown) => {
        if (mine !== generation.current) return;
        setFailed(communityErrorText(toSiteError(failure)));
        setLoading(false);
      },
    );
    return () => {
      generation.current++;
    };
  }, [query, load, again]);

  const reload = useCallback(() => setAgain((n) => n + 1), []);
  const go = useCallback((change: Partial<BoardQuery>) => {
    setQuery((current) => ({ ...current, ...change }));
    setOpen(null);
  }, []);
  const clearFilters = () => {
    setBox("");
    setQuery(DEFAULT_QUERY);
  };

  const rows = page ? boardRows(page.items, query, posted, focused) : [];
  const filtered = !!query.search || !!query.channel;
  const focusedListed = !!focusedId && rows.some((topic) => topic.id === focusedId);
  useEffect(() => {
    if (!focusedListed || scrolled.current) return;
    scrolled.current = true;
    const row = list.current?.querySelector<HTMLElement>(`[data-topic="${CSS.escape(focusedId!)}"]`);
    row?.scrollIntoView?.({ block: "start", behavior: reducedMotion() ? "auto" : "smooth" });
  }, [focusedListed, focusedId]);
  return (
    <section className="community-board" aria-busy={loading || undefined}>
      <div className="community-board-tools">
        <SearchField label={bilingual("Search discussions", "Tartışmalarda ara")} maxLength={community ? 60 : 180} value={box} onChange={setBox} />
        {/* A plain select: the listbox widget would pull its whole package into the page for one filter. */}
        {community ? null : <select
          className="ui-native-select"
          aria-label={bilingual("Channel", "Kanal")}
          value={query.channel}
          onChange={(event) => go({ channel: event.target.value, page: 1 })}
        >
          <option value="">{bilingual("All channels", "Tüm kanallar")}</option>
          {COMMUNITY_CHANNELS.map((channel) => (
            <option key={channel.key} value={channel.key}>
              {bilingual(channel.en, channel.tr)}
            </option>
          ))}
        </select>}
      </div>
      {failed ? (
        <div role="alert" className="community-error">
          <p>
            {community ? bilingual("Topics could not load.", "Konular yüklenemedi.") : bilingual("Discussions could not load.", "Tartışmalar yüklenemedi.")} {failed}
          </p>
          <Button onClick={reload}>{bilingual("Try again", "Tekrar dene")}</Button>
        </div>
      ) : null}
      {!page && loading ? (
        <ul className="community-rows">
          {Array.from({ length: community ? 4 : 6 }, (_, index) => (
            <li key={index}>
              <Skeleton width="100%" height={48} />
            </li>
          ))}
        </ul>
      ) : null}
      {page && rows.length === 0 && !failed ? (
        filtered ? (
          <EmptyState
            title={bilingual("No topics match", "Eşleşen konu yok")}
            body={community ? bilingual("Try another word.", "Başka bir kelime dene.") : bilingual("Try another word or channel.", "Başka bir kelime ya da kanal dene.")}
            actions={<Button onClick={clearFilters}>{bilingual("Clear filters", "Filtreleri temizle")}</Button>}
          />
        ) : (
          community ? (
            <EmptyState title={bilingual("No topics yet", "Henüz konu yok")} body={bilingual("Members can start the first topic.", "İlk konuyu üyeler açabilir.")} />
          ) : (
            <EmptyState
              title={bilingual("No discussions yet", "Henüz tartışma yok")}
              body={bilingual("Start the first topic with New topic.", "İlk konuyu Yeni konu ile sen aç.")}
            />
          )
        )
      ) : null}
      {page && rows.length > 0 ? (
        <ul ref={list} className="community-rows" data-stale={loading ? "" : undefined}>
          {rows.map((topic) => {
            const isOpen = open === topic.id;
            const replies = topic.replies + share.replies.sentCount(`topic:${topic.id}`);
            const label = bilingual(`the topic “${topic.title}”`, `“${topic.title}” konusu`);
            return (
              <li key={topic.id} className="community-row" data-topic={topic.id} data-open={isOpen ? "" : undefined}>
                {community ? null : (
                  <span className="community-chip" data-channel={topic.channel}>
                    {channelLabel(topic.channel)}
                  </span>
                )}
                <button type="button" className="community-title" aria-expanded={isOpen} onClick={() => setOpen(isOpen ? null : topic.id)}>
                  {topic.title}
                  {topic.locked ? (
                    <span className="community-locked">
                      <Lock size={12} aria-hidden="true" /> {bilingual("Closed", "Kapalı")}
                    </span>
                  ) : null}
                </button>
                {"justPosted" in topic && topic.justPosted ? <span className="community-new">{bilingual("Just posted", "Yeni paylaşıldı")}</span> : null}
                {community && topic.pinned ? <span className="community-pinned">{bilingual("Pinned", "Sabit")}</span> : null}
                {isOpen ? null : <p className="community-excerpt">{topic.body}</p>}
                <p className="community-meta">
                  <PersonName person={topic.author} name={topic.author?.name || communityMemberLabel()} />
                  <StaffMark staff={topic.author?.staff} />
                  <When at={topic.at} />
                  <span>{bilingual(`${replies} ${replies === 1 ? "reply" : "replies"}`, `${replies} yanıt`)}</span>
                </p>
                <VoteButton
                  store={share.votes}
                  kind="topic"
                  id={topic.id}
                  server={{ voted: !!topic.voted, votes: topic.votes }}
                  label={label}
                  blocked={community?.voteBlock ? () => share.flash(community.voteBlock!) : undefined}
                />
                {isOpen ? (
                  <TopicThread
                    topic={topic}
                    replies={replies}
                    share={share}
                    load={loadReplies}
                    gate={community?.replyGate}
                    moderation={community?.moderation?.(topic, reload)}
                  />
                ) : null}
              </li>
            );
          })}
        </ul>
      ) : null}
      {query.page > 1 || page?.more ? (
        <nav className="community-pager" aria-label={bilingual("Pages", "Sayfalar")}>
          <Button disabled={query.page === 1 || loading} onClick={() => go({ page: query.page - 1 })}>
            {bilingual("Previous", "Önceki")}
          </Button>
          <span>{bilingual(`Page ${query.page}`, `Sayfa ${query.page}`)}</span>
          <Button disabled={!page?.more || loading} onClick={() => go({ page: query.page + 1 })}>
            {bilingual("Next", "Sonraki")}
          </Button>
        </nav>
      ) : null}
    </section>
  );
}
