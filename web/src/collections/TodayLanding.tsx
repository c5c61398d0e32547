import { useRef, useState } from "react";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { formatCompact } from "../i18n/format";
import type { CatalogItem } from "../bridge/types";
import { useServices } from "../services";
import { useCatalog, useRoot } from "../navigation/rootContext";
import { usePrefersReducedMotion } from "../navigation/motion";
import { leftToInstall, targetAgent } from "../queue/model";
import { cardInstallState, type CardAction } from "../queue/installState";
import { categoryName } from "../item/labels";
import { categoryArt } from "../pixel/categoryArt";
import { CategoryProp } from "../pixel/CategoryProp";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { getAllLabel, storyCountLine, type Story } from "./stories";
import { StorySheet, type StoryActions } from "./StorySheet";
import { StoryScene } from "./StoryScene";
import { publisherKey } from "./stories";
import { ToolAvatar } from "./StoryParts";
import { useStories } from "./useStories";
import { useLandingSpace } from "./landingSpace";

const DEFAULT_FIELDS = ["kod", "ajan", "icerik", "veri", "devops", "guvenlik"];

/** The fields offered on the landing: the catalog's own when at least three remain, else a fixed six. */
export function landingFields(categories: [string, number][] | undefined, withChart: boolean): string[] {
  const own = (categories ?? []).filter(([slug, count]) => count > 0 && slug && slug !== "diger").map(([slug]) => slug);
  return (own.length >= 3 ? own : DEFAULT_FIELDS).slice(0, withChart ? 3 : 6);
}

/**
 * Today's stories, the star chart and the fields above Browse's first page. The stories' own requests (some
 * thirty items and a star chart) wait until the page's first answer is in (`pageSettled`), so that they do not
 * queue in front of it on the first load.
 */
export function TodayLanding({ pageItems, allCount, pageSettled }: { pageItems: CatalogItem[]; allCount: string | undefined; pageSettled: boolean }) {
  useLanguage();
  const root = useRoot();
  const { desktop } = useServices();
  const reduced = usePrefersReducedMotion() || document.documentElement.dataset.motion === "reduced";
  const composition = useStories(desktop, root.overview, pageItems, pageSettled);
  const [open, setOpen] = useState<Story | null>(null);
  const catalog = useCatalog();
  const { queue, overview } = root;
  const target = targetAgent(overview);
  const landing = useRef<HTMLDivElement>(null);
  useLandingSpace(landing, !composition ? "loading" : composition.stories.length + composition.trending.length === 0 ? "empty" : "shown");

  const skip = () => document.querySelector(".browse-results")?.scrollIntoView({ behavior: reduced ? "auto" : "smooth", block: "start" });
  const actions: StoryActions = {
    openItem: (item) => root.openItem(item),
    installState: (item) => cardInstallState(item, target, overview?.installed ?? [], queue.jobs, desktop.inHost),
    install: (item: CatalogItem, action: CardAction) => (action === "install" ? root.installItem(item) : action === "queue" ? root.openQueue() : root.openItem(item)),
    getAll: (story) => {
      if (!desktop.inHost) return null;
      const left = leftToInstall(story.items, queue.shared, overview, queue.jobs);
      return left.length > 1 ? left : null;
    },
    addAll: (items) => {
      queue.addToCart(items);
      root.openQueue();
    },
    showShelf: (story) => {
      const { search, ...rest } = story.query ?? {};
      if (search) catalog.setSearchText(search);
      if (Object.keys(rest).length) catalog.change(rest);
      requestAnimationFrame(skip);
    },
  };

  const cue = (
    <button type="button" className="ui-link today-cue" onClick={skip}>
      {allCount ? bilingual(`All ${allCount} tools`, `Tüm araçlar (${allCount})`) : bilingual("All tools", "Tüm araçlar")}
    </button>
  );

  if (!composition)
    return (
      <div className="today" aria-busy="true" ref={landing}>
        <Skeleton shape="block" height={220} />
        <div className="today-tiles">
          <Skeleton shape="block" height={120} />
          <Skeleton shape="block" height={120} />
        </div>
        <div className="today-more">
          {[0, 1, 2].map((n) => (
            <Skeleton key={n} shape="block" height={64} />
          ))}
        </div>
        <div className="today-shelves">
          <Skeleton shape="block" height={140} />
          <Skeleton shape="block" height={140} />
        </div>
        {cue}
      </div>
    );
  const { stories, trending } = composition;
  if (stories.length === 0 && trending.length === 0) return null;

  const hero = stories[0];
  const heroAll = hero ? actions.getAll(hero) : null;
  const withChart = trending.length >= 3;
  const fields = landingFields(overview?.categories, withChart);

  const tile = (story: Story, variant: "tile" | "row") => (
    <button key={story.id} type="button" className="today-story" data-variant={variant} onClick={() => setOpen(story)}>
      <StoryScene scene={story.art} variant="tile" />
      <span className="today-kicker">{pick(story.kicker)}</span>
      <strong>{pick(story.title)}</strong>
      <span className="today-count">{storyCountLine(story.items)}</span>
    </button>
  );

  return (
    <div className="today" ref={landing}>
      {hero ? (
        <article className="today-hero" data-story={hero.id}>
          <StoryScene scene={hero.art} variant="hero" />
          <p className="today-kicker">{pick(hero.kicker)}</p>
          <h2>{pick(hero.title)}</h2>
          <p>{pick(hero.blurb)}</p>
          <p className="today-count">{storyCountLine(hero.items)}</p>
          <div className="today-actions">
            {heroAll ? (
              <Button variant="primary" onClick={() => actions.addAll(heroAll)}>
                {getAllLabel(heroAll.length, hero.items.length)}
              </Button>
            ) : hero.items[0] ? (
              <Button variant="primary" onClick={() => root.openItem(hero.items[0])}>
                {bilingual(`Open ${hero.items[0].name}`, `${hero.items[0].name} aç`)}
              </Button>
            ) : null}
            <Button onClick={() => setOpen(hero)}>{bilingual("Read story", "Hikâyeyi oku")}</Button>
          </div>
        </article>
      ) : null}
      {stories.length > 1 ? <div className="today-tiles">{stories.slice(1, 3).map((story) => tile(story, "tile"))}</div> : null}
      {stories.length > 3 ? (
        <section className="today-more" aria-label={bilingual("More stories", "Diğer hikâyeler")}>
          <h3>{bilingual("More stories", "Diğer hikâyeler")}</h3>
          {stories.slice(3, 6).map((story) => tile(story, "row"))}
        </section>
      ) : null}
      <div className="today-shelves">
        {withChart ? (
          <section className="today-chart" aria-labelledby="today-chart-title">
            <h3 id="today-chart-title">{bilingual("Most starred right now", "Şu an en çok yıldızlananlar")}</h3>
            <ol>
              {trending.slice(0, 4).map((item, index) => (
                <li key={item.id}>
                  <button type="button" onClick={() => root.openItem(item)}>
                    <span className="today-rank">{index + 1}</span>
                    <ToolAvatar item={item} size={24} />
                    <span>{item.name}</span>
                    <span className="today-count">
                      {formatCompact(item.stars ?? 0)} · {publisherKey(item)}
                    </span>
                  </button>
                </li>
              ))}
            </ol>
            <button type="button" className="ui-link" onClick={() => root.selectSubTab("library", "top")}>
              {bilingual("See the chart", "Listeyi gör")}
            </button>
          </section>
        ) : null}
        <section className="today-fields" aria-labelledby="today-fields-title">
          <h3 id="today-fields-title">{bilingual("Browse by field", "Alana göre göz at")}</h3>
          <div>
            {fields.map((slug) => (
              <button key={slug} type="button" className="today-field" onClick={() => catalog.change({ category: slug })}>
                <CategoryProp name={categoryArt(slug).prop} />
                <span>{categoryName(slug)}</span>
              </button>
            ))}
          </div>
        </section>
      </div>
      {cue}
      <StorySheet story={open} onClose={() => setOpen(null)} actions={actions} />
    </div>
  );
}
