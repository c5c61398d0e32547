import { useCallback, useEffect, useRef, useState } from "react";
import { Lock } from "lucide-react";
import { bilingual, useLanguage } from "../i18n/language";
import { formatDateTime, formatRelative } from "../i18n/format";
import { COMMUNITY_CHANNELS, communityMemberLabel } from "../site/community";
import { toSiteError } from "../site/errors";
import { Button } from "../ui/Button";
import { EmptyState, Skeleton } from "../ui/feedback";
import { TextField } from "../ui/fields";
import { boardRows, DEFAULT_QUERY, type BoardQuery, type BoardTopic } from "./board";
import { communityErrorText } from "./errors";
import type { CommunityShare } from "./CommunityView";
import { VoteButton } from "./VoteButton";

export type BoardPage = { items: BoardTopic[]; more: boolean };

function channelLabel(key: string): string {
  const channel = COMMUNITY_CHANNELS.find((entry) => entry.key === key);
  return channel ? bilingual(channel.en, channel.tr) : key;
}

function When({ at }: { at: string }) {
  const time = new Date(at);
  if (Number.isNaN(time.getTime())) return null;
  return (
    <time dateTime={time.toISOString()} title={formatDateTime(time)}>
      {formatRelative(time)}
    </time>
  );
}

/** The site-wide topic list: search, channel filter, pages and one open topic at a time. */
export function DiscussionBoard({
  share,
  load,
  posted = [],
  focused,
}: {
  share: CommunityShare;
  load: (query: BoardQuery) => Promise<BoardPage>;
  posted?: BoardTopic[];
  focused?: BoardTopic;
}) {
  useLanguage();
  const [query, setQuery] = useState<BoardQuery>(DEFAULT_QUERY);
  const [box, setBox] = useState("");
  const [page, setPage] = useState<BoardPage | null>(null);
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState("");
  const [open, setOpen] = useState<string | null>(null);
  const [again, setAgain] = useState(0);
  const generation = useRef(0);

  useEffect(() => {
    const timer = setTimeout(() => {
      const search = box.trim();
      setQuery((current) => (current.search === search ? current : { ...current, search, page: 1 }));
      setOpen(null);
    }, 300);
    return () => clearTimeout(timer);
  }, [box]);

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
  return (
    <section className="community-board" aria-busy={loading || undefined}>
      <div className="community-board-tools">
        <TextField
          type="search"
          aria-label={bilingual("Search discussions", "Tartışmalarda ara")}
          maxLength={180}
          value={box}
          onChange={(event) => setBox(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Escape" && box) {
              event.preventDefault();
              setBox("");
            }
          }}
          trailing={
            box ? (
              <button type="button" className="community-clear" onClick={() => setBox("")}>
                {bilingual("Clear search", "Aramayı temizle")}
              </button>
            ) : undefined
          }
        />
        {/* A plain select: the listbox widget would pull its whole package into the page for one filter. */}
        <select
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
        </select>
      </div>
      {failed ? (
        <div role="alert" className="community-error">
          <p>{bilingual("Discussions could not load.", "Tartışmalar yüklenemedi.")} {failed}</p>
          <Button onClick={() => setAgain((n) => n + 1)}>{bilingual("Try again", "Tekrar dene")}</Button>
        </div>
      ) : null}
      {!page && loading ? (
        <ul className="community-rows">
          {Array.from({ length: 6 }, (_, index) => (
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
            body={bilingual("Try another word or channel.", "Başka bir kelime ya da kanal dene.")}
            actions={<Button onClick={clearFilters}>{bilingual("Clear filters", "Filtreleri temizle")}</Button>}
          />
        ) : (
          <EmptyState
            title={bilingual("No discussions yet", "Henüz tartışma yok")}
            body={bilingual("Start the first topic with New topic.", "İlk konuyu Yeni konu ile sen aç.")}
          />
        )
      ) : null}
      {page && rows.length > 0 ? (
        <ul className="community-rows" data-stale={loading ? "" : undefined}>
          {rows.map((topic) => {
            const isOpen = open === topic.id;
            return (
              <li key={topic.id} className="community-row" data-open={isOpen ? "" : undefined}>
                <span className="community-chip" data-channel={topic.channel}>
                  {channelLabel(topic.channel)}
                </span>
                <button type="button" className="community-title" aria-expanded={isOpen} onClick={() => setOpen(isOpen ? null : topic.id)}>
                  {topic.title}
                  {topic.locked ? (
                    <span className="community-locked">
                      <Lock size={12} aria-hidden="true" /> {bilingual("Closed", "Kapalı")}
                    </span>
                  ) : null}
                </button>
                {"justPosted" in topic && topic.justPosted ? <span className="community-new">{bilingual("Just posted", "Yeni paylaşıldı")}</span> : null}
                {isOpen ? <p className="community-body">{topic.body}</p> : <p className="community-excerpt">{topic.body}</p>}
                <p className="community-meta">
                  <span>{topic.author?.name || communityMemberLabel()}</span>
                  {topic.author?.staff ? <span className="community-staff" title={bilingual("A member of the QUV skills team", "QUV skills ekibinden")}>QUV team</span> : null}
                  <When at={topic.at} />
                  <span>{bilingual(`${topic.replies} ${topic.replies === 1 ? "reply" : "replies"}`, `${topic.replies} yanıt`)}</span>
                </p>
                <VoteButton
                  store={share.votes}
                  kind="topic"
                  id={topic.id}
                  server={{ voted: !!topic.voted, votes: topic.votes }}
                  label={bilingual(`the topic “${topic.title}”`, `“${topic.title}” konusu`)}
                />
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
