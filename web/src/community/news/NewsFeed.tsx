import { Fragment, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { bilingual, useLanguage } from "../../i18n/language";
import { formatDateTime } from "../../i18n/format";
import { peopleFor } from "../../site/people";
import { useServices } from "../../services";
import { toSiteError, type SiteError } from "../../site/errors";
import { useSession } from "../../site/session";
import { Button } from "../../ui/Button";
import { ChoiceSwitch } from "../ChoiceSwitch";
import type { PageSlotProps } from "../slotTypes";
import { VisibilityPoller } from "../poller";
import { ListFailure, ListLoading } from "./ListFailure";
import { officialCommands } from "./api";
import {
  byAllowedAuthor,
  dividerAfter,
  groupNews,
  matchesFilter,
  mergeNews,
  NEWS_CHECK_MS,
  newPending,
  newsTarget,
  newsTeam,
  olderAvailable,
  readNewsSeen,
  writeNewsSeen,
  type NewsFilter,
  type NewsItem,
} from "./feed";
import { NewsGroupView } from "./NewsGroupView";
import { NewsSidePanel } from "./NewsSidePanel";
import { useItemOpener } from "./useItemOpener";

const FILTERS: { key: NewsFilter | null; en: string; tr: string }[] = [
  { key: null, en: "All", tr: "Tümü" },
  { key: "duyuru", en: "Announcements", tr: "Duyurular" },
  { key: "paket", en: "Bundles", tr: "Paketler" },
  { key: "skill", en: "Skills", tr: "Skill’ler" },
  { key: "mcp", en: "MCP servers", tr: "MCP sunucuları" },
  { key: "yayinci", en: "Publishers", tr: "Yayıncılar" },
  { key: "topluluk", en: "Communities", tr: "Topluluklar" },
];

type Feed = { items: NewsItem[]; pending: NewsItem[]; next: string | null; page: number };

/** The News tab: the site's announcements and new items, checked every minute, with where the user stopped. */
export function NewsFeed({ share, community }: PageSlotProps) {
  useLanguage();
  const { siteLayer, session } = useServices();
  const state = useSession(session);
  const commands = useMemo(() => officialCommands(siteLayer.siteCall), [siteLayer]);
  const [seen] = useState(() => readNewsSeen());
  const [feed, setFeed] = useState<Feed | null>(null);
  const [error, setError] = useState<SiteError | null>(null);
  const [blocked, setBlocked] = useState<ReadonlySet<string>>(new Set());
  const [filter, setFilter] = useState<NewsFilter | null>(null);
  const [older, setOlder] = useState(false);
  const generation = useRef(0);
  const feedRef = useRef<Feed | null>(null);
  feedRef.current = feed;
  const opener = useItemOpener(share.flash);
  const account = state.user?.id ?? null;

  useEffect(() => {
    let live = true;
    void peopleFor(siteLayer.siteCall)
      .blockedIds(account)
      .then((ids) => live && setBlocked(ids), () => undefined);
    return () => {
      live = false;
    };
  }, [siteLayer, account]);

  const load = useCallback(async () => {
    const mine = ++generation.current;
    setError(null);
    try {
      const page = await commands.news(1);
      if (mine !== generation.current) return;
      const items = mergeNews([], page.items ?? []);
      setFeed({ items, pending: [], next: page.next ?? null, page: 1 });
      if (items[0]) writeNewsSeen(items[0].at);
    } catch (failure) {
      if (mine === generation.current) setError(toSiteError(failure));
    }
  }, [commands]);

  useEffect(() => {
    void load();
    return () => {
      generation.current += 1;
    };
  }, [load]);

  const ready = feed !== null;
  useEffect(() => {
    if (!ready) return;
    const poller = new VisibilityPoller({
      interval: () => NEWS_CHECK_MS,
      run: async (pass) => {
        try {
          const page = await commands.news(1);
          if (!poller.current(pass)) return;
          setFeed((current) => (current ? { ...current, pending: newPending(current.items, current.pending, page.items ?? []) } : current));
        } catch {
          // A failed check changes nothing; the next one tries again.
        }
      },
    });
    poller.start();
    return () => poller.stop();
  }, [ready, commands]);

  const showPending = () => {
    if (!feed) return;
    const items = mergeNews(feed.items, feed.pending);
    setFeed({ ...feed, items, pending: [] });
    if (items[0]) writeNewsSeen(items[0].at);
  };

  const loadOlder = async () => {
    if (!feed?.next) return;
    const mine = generation.current;
    setOlder(true);
    try {
      const page = await commands.news(Number(feed.next));
      if (mine !== generation.current) return;
      setFeed((current) => (current ? { ...current, items: mergeNews(current.items, page.items ?? []), next: page.next ?? null, page: current.page + 1 } : current));
    } catch {
      share.flash(bilingual("Older news could not load. Try again.", "Eski yenilikler yüklenemedi. Yeniden dene."));
    } finally {
      setOlder(false);
    }
  };

  const side = <NewsSidePanel team={newsTeam(community.owner, byAllowedAuthor(feed?.items ?? [], blocked))} />;
  if (error)
    return (
      <NewsLayout side={side}>
        <ListFailure
          error={error}
          closedTitle={bilingual("News is not available yet", "Yenilikler henüz açık değil")}
          closedBody={bilingual("The site has not opened this list yet. Topics and chat work as usual.", "Site bu listeyi henüz açmadı. Konular ve sohbet her zamanki gibi çalışıyor.")}
          failed={bilingual("News could not load.", "Yenilikler yüklenemedi.")}
          retry={() => void load()}
        />
      </NewsLayout>
    );
  if (!feed)
    return (
      <NewsLayout side={side}>
        <ListLoading count={3} className="news-feed" />
      </NewsLayout>
    );

  const pending = byAllowedAuthor(feed.pending, blocked).length;
  const groups = groupNews(byAllowedAuthor(feed.items, blocked).filter((item) => matchesFilter(item, filter)));
  const divider = dividerAfter(groups, seen);
  return (
    <NewsLayout side={side}>
      <section className="news-feed">
        <ChoiceSwitch
          label={bilingual("Kind", "Tür")}
          choices={FILTERS.map((entry) => ({ key: entry.key, label: bilingual(entry.en, entry.tr) }))}
          chosen={filter}
          onChoose={setFilter}
        />
        <p className="ui-sr-only" aria-live="polite">
          {pending > 0 ? bilingual(`News: ${pending} new ${pending === 1 ? "item" : "items"}.`, `Yenilikler: ${pending} yeni öğe.`) : ""}
        </p>
        {pending > 0 ? <Button onClick={showPending}>{bilingual(`${pending} new · Show`, `${pending} yeni · Göster`)}</Button> : null}
        {groups.length === 0 ? (
          filter ? (
            <div className="manage-empty">
              <h4>{bilingual("Nothing of this kind yet", "Bu türde yenilik yok")}</h4>
              <p>{bilingual("Other kinds may have news.", "Başka türlerde yenilik olabilir.")}</p>
              <Button onClick={() => setFilter(null)}>{bilingual("Show all", "Tümünü göster")}</Button>
            </div>
          ) : (
            <div className="manage-empty">
              <h4>{bilingual("No news yet", "Henüz yenilik yok")}</h4>
              <p>{bilingual("The first announcement is on its way.", "İlk duyuru yolda.")}</p>
            </div>
          )
        ) : null}
        {groups.map((group, index) => (
          <Fragment key={group.key}>
            <NewsGroupView
              group={group}
              busy={opener.busy}
              open={(item) => {
                const target = newsTarget(item);
                if (target) opener.open(target);
              }}
            />
            {index === divider ? (
              <p className="news-divider" role="separator">
                {bilingual("You were here", "Burada kalmıştın")} · {formatDateTime(new Date(seen))}
              </p>
            ) : null}
          </Fragment>
        ))}
        {olderAvailable(feed.next, feed.page) ? (
          <Button onClick={() => void loadOlder()} loading={older}>
            {bilingual("Older", "Daha eski")}
          </Button>
        ) : null}
        {opener.sheet}
      </section>
    </NewsLayout>
  );
}

function NewsLayout({ side, children }: { side: ReactNode; children: ReactNode }) {
  return (
    <div className="news-layout">
      {children}
      {side}
    </div>
  );
}
