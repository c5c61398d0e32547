import { Search, Star } from "lucide-react";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { formatCompact } from "../i18n/format";
import type { CatalogItem } from "../bridge/types";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { usePrefersReducedMotion } from "../navigation/motion";
import { SITE_HOST } from "../config/site";
import { errorText, toSiteError } from "../site/errors";
import { itemDescription } from "../lib/itemDescription";
import { UsageStatsList } from "../item/UsageStatsList";
import { catalogSize } from "../navigation/catalogCounts";
import { CategoryProp } from "../pixel/CategoryProp";
import { categoryArt, topicProp } from "../pixel/categoryArt";
import { Button } from "../ui/Button";
import { TextField } from "../ui/fields";
import { Badge } from "../ui/labels";
import { Skeleton } from "../ui/feedback";
import { BundleSheet, type BundleRef } from "./BundleSheet";
import { credits, readBundleCards, skillsCount, type BundleCard } from "./bundles";
import { useChartList } from "./catalogLists";
import { earlyBundles } from "./firstLoads";
import { FreeSetSheet, stepsCount } from "./FreeSetSheet";
import { FREE_SETS, type FreeSet } from "./freeSets";
import { onePerChartKey, pickReason } from "./picks";
import { PlansSection } from "./PlansSection";
import { useSectionReveal } from "./reveal";
import { goToPlans } from "./plansScroll";
import { moreToolsText, storyCountLine } from "./stories";
import { AUTO_STAFF_PICKS, AUTO_STAR_LEADERS } from "./storyData";
import { ownerOf, StarCount, ToolAvatar, TypeBadge } from "./StoryParts";
import { StoryScene } from "./StoryScene";
import { useStories } from "./useStories";

const NO_ITEMS: CatalogItem[] = [];
const publisherLabel = (item: CatalogItem) => item.repo || item.author;


/** The storefront tab: a lead story, staff picks, top charts, bundles and plans. */
export function CollectionsView() {
  useLanguage();
  const root = useRoot();
  const { overview } = root;
  const shown = root.view === "explore";
  const [search, setSearch] = useState("");
  const [seen, setSeen] = useState(shown);
  useEffect(() => {
    if (shown) setSeen(true);
  }, [shown]);
  const page = useRef<HTMLDivElement>(null);
  useSectionReveal(page, shown && seen && overview !== null);
  if (!overview) return null;
  // Nothing is read or drawn before the tab is first opened; the sections keep their ids for the tray.
  if (!seen)
    return (
      <div className="collections">
        <section id="collections-picks" />
        <section id="collections-bundles" />
        <section id="collections-plans" />
      </div>
    );

  const submit = (event: FormEvent) => {
    event.preventDefault();
    root.navigate("library", { search: search.trim() });
  };

  return (
    <div className="collections" ref={page}>
      <header className="collections-header">
        <p className="collections-kicker">{bilingual("The storefront", "Vitrin")}</p>
        <h1>{bilingual("Collections", "Koleksiyonlar")}</h1>
        <p className="collections-lead">
          {bilingual(
            `Stories, staff picks and bundles from ${catalogSize(overview.total)} open-source skills and MCP servers. Read the source, then install.`,
            `${catalogSize(overview.total)} açık kaynak skill ve MCP sunucusundan hikâyeler, seçkiler ve paketler. Önce kaynağı oku, sonra kur.`,
          )}
        </p>
        <form className="collections-search" role="search" onSubmit={submit}>
          <TextField
            type="search"
            aria-label={bilingual("Search the catalog", "Katalogda ara")}
            placeholder={bilingual("Search for a task, tool or publisher", "Bir iş, araç ya da yayıncı ara")}
            leading={<Search size={16} strokeWidth={1.5} aria-hidden="true" />}
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <Button type="submit">{bilingual("Search", "Ara")}</Button>
        </form>
      </header>
      <LeadStory shown={shown} />
      <StaffPicks shown={shown} />
      <TopCharts shown={shown} />
      <BundlesSection shown={shown} />
      <PlansSection shown={shown} />
    </div>
  );
}

function LeadStory({ shown }: { shown: boolean }) {
  const root = useRoot();
  const { desktop } = useServices();
  const composition = useStories(desktop, root.overview, NO_ITEMS, shown);
  if (!composition)
    return (
      <div className="collections-lead-story" aria-busy="true">
        <Skeleton shape="block" height={200} />
        <Skeleton shape="block" height={200} />
      </div>
    );
  const { stories } = composition;
  if (stories.length === 0) return null;
  const isAuto = (id: string) => id === AUTO_STAFF_PICKS || id === AUTO_STAR_LEADERS;
  const story = stories.find((entry) => !isAuto(entry.id) && entry.id !== stories[0].id) ?? stories.find((entry) => !isAuto(entry.id)) ?? stories[0];
  const first = story.items[0];
  return (
    <article className="collections-lead-story" data-story={story.id}>
      <StoryScene scene={story.art} variant="hero" />
      <div>
        <p className="collections-kicker">{pick(story.kicker)}</p>
        <h2>{pick(story.title)}</h2>
        <p>{pick(story.blurb)}</p>
        <p className="today-count">{storyCountLine(story.items)}</p>
        {story.query ? (
          <Button variant="primary" onClick={() => root.navigate("library", story.query!)}>
            {bilingual("Read the story", "Hikâyeyi oku")}
          </Button>
        ) : first ? (
          <Button variant="primary" onClick={() => root.openItem(first)}>
            {bilingual(`Open ${first.name}`, `${first.name} aç`)}
          </Button>
        ) : null}
      </div>
      <div className="collections-in-story">
        <h3>{bilingual("In this story", "Bu hikâyede")}</h3>
        <ul>
          {story.items.slice(0, 4).map((item) => (
            <li key={item.id}>
              <button type="button" onClick={() => root.openItem(item)}>
                <ToolAvatar item={item} size={24} />
                <span>{item.name}</span>
                <span className="today-count">{publisherLabel(item)}</span>
                <TypeBadge item={item} />
              </button>
            </li>
          ))}
        </ul>
        {story.items.length > 4 ? <p>{moreToolsText(story.items.length - 4)}</p> : null}
      </div>
    </article>
  );
}

function StaffPicks({ shown }: { shown: boolean }) {
  const language = useLanguage();
  const root = useRoot();
  const { desktop } = useServices();
  const recommended = useChartList(desktop, "skill", "recommended", shown);
  const overview = root.overview!;
  const picks = onePerChartKey([...overview.featured, ...(recommended.items ?? [])], 3);
  const waiting = picks.length < 3 && recommended.items === null && !recommended.failed;
  const installedIds = new Set(overview.installed.map((record) => record.itemId));
  return (
    <section id="collections-picks" className="collections-section" aria-labelledby="collections-picks-title">
      <p className="collections-kicker">{bilingual("Chosen by hand", "Elle seçildi")}</p>
      <h2 id="collections-picks-title">{bilingual("Staff picks", "Editörün seçtikleri")}</h2>
      <p className="collections-lead">{bilingual("Three tools worth opening this week, one per publisher.", "Bu hafta açmaya değer üç araç, yayıncı başına bir tane.")}</p>
      <button type="button" className="ui-link" onClick={() => root.navigate("library")}>
        {bilingual("Browse everything", "Her şeye göz at")}
      </button>
      <div className="collections-picks">
        {waiting
          ? [0, 1, 2].map((n) => <Skeleton key={n} shape="block" height={n === 0 ? 260 : 160} />)
          : picks.map((item, index) => {
              const favorite = overview.favorites.includes(item.id);
              return (
                <article key={item.id} className="collections-pick" data-size={index === 0 ? "large" : "small"}>
                  {index === 0 ? (
                    <span className="collections-pick-cover" aria-hidden="true">
                      <CategoryProp name={categoryArt(item.category).prop} />
                    </span>
                  ) : null}
                  <ToolAvatar item={item} />
                  <button type="button" className="ui-link collections-pick-name" onClick={() => root.openItem(item)}>
                    {item.name}
                  </button>
                  <button type="button" className="ui-link" aria-label={`${publisherLabel(item)}, ${bilingual(`all tools from ${ownerOf(item)}`, `${ownerOf(item)} yayıncısının tüm araçları`)}`} onClick={() => root.navigate("library", { author: item.author })}>
                    {publisherLabel(item)}
                  </button>
                  {index === 0 ? <p>{itemDescription(item, language)}</p> : null}
                  <p className="collections-why">
                    <strong>{bilingual("Why it’s here", "Neden burada")}</strong> {pickReason(item, overview, SITE_HOST)}
                  </p>
                  <UsageStatsList stats={item.stats} language={language} />
                  <TypeBadge item={item} />
                  <StarCount stars={item.stars} />
                  <button
                    type="button"
                    className="ui-icon-button"
                    data-variant="ghost"
                    aria-pressed={favorite}
                    aria-label={favorite ? bilingual(`Remove ${item.name} from favorites`, `${item.name} favorilerden çıkar`) : bilingual(`Add ${item.name} to favorites`, `${item.name} favorilere ekle`)}
                    onClick={() => void root.toggleFavorite(item.id).catch(() => undefined)}
                  >
                    <Star size={16} strokeWidth={1.5} aria-hidden="true" fill={favorite ? "currentColor" : "none"} />
                  </button>
                  <Button size="sm" variant="ghost" onClick={() => root.openItem(item)}>
                    {installedIds.has(item.id) ? bilingual("Installed", "Kurulu") : bilingual("Inspect", "İncele")}
                  </Button>
                </article>
              );
            })}
      </div>
    </section>
  );
}

function TopCharts({ shown }: { shown: boolean }) {
  return (
    <section id="collections-charts" className="collections-section" aria-labelledby="collections-charts-title">
      <p className="collections-kicker">{bilingual("By GitHub stars", "GitHub yıldızlarına göre")}</p>
      <h2 id="collections-charts-title">{bilingual("Top charts", "Listeler")}</h2>
      <p className="collections-lead">{bilingual("The repositories developers star most, one tool per repository.", "Geliştiricilerin en çok yıldızladığı depolar, depo başına bir araç.")}</p>
      <div className="collections-charts">
        <Chart kind="skill" title={bilingual("Top skills", "En iyi skill’ler")} shown={shown} />
        <Chart kind="mcp" title={bilingual("Top MCP servers", "En iyi MCP sunucuları")} shown={shown} />
      </div>
    </section>
  );
}

function Chart({ kind, title, shown }: { kind: "skill" | "mcp"; title: string; shown: boolean }) {
  const root = useRoot();
  const { desktop } = useServices();
  const list = useChartList(desktop, kind, "stars", shown);
  const rows = list.items ? onePerChartKey(list.items, 5) : [];
  return (
    <div className="collections-chart" data-kind={kind}>
      <h3>{title}</h3>
      {list.failed ? (
        <div role="alert">
          <p>{bilingual("The chart could not load", "Liste yüklenemedi")}</p>
          <p>{bilingual("Check the connection; the catalog is still on this computer.", "Bağlantıyı kontrol et; katalog bu bilgisayarda duruyor.")}</p>
          <Button size="sm" onClick={list.retry}>
            {bilingual("Try again", "Tekrar dene")}
          </Button>
        </div>
      ) : list.items === null ? (
        <ol aria-busy="true">
          {[0, 1, 2, 3, 4].map((n) => (
            <li key={n}>
              <Skeleton shape="text" />
            </li>
          ))}
        </ol>
      ) : rows.length === 0 ? (
        <div>
          <p>{bilingual("Nothing ranked yet", "Henüz sıralama yok")}</p>
          <p>{bilingual("The chart fills in when the catalog has starred tools.", "Katalogda yıldızlı araç olunca liste dolar.")}</p>
        </div>
      ) : (
        <ol>
          {rows.map((item, index) => (
            <li key={item.id}>
              <span className="today-rank" aria-hidden="true">
                {index + 1}
              </span>
              <ToolAvatar item={item} size={24} />
              <button type="button" className="ui-link" onClick={() => root.openItem(item)}>
                <span className="ui-sr-only">{bilingual(`Number ${index + 1}: `, `${index + 1}. sıra: `)}</span>
                {item.name}
              </button>
              <button type="button" className="ui-link" onClick={() => root.navigate("library", { author: item.author })}>
                {publisherLabel(item)}
              </button>
              {typeof item.stars === "number" && item.stars > 0 ? (
                <span>{formatCompact(item.stars)}</span>
              ) : (
                <span>
                  <span aria-hidden="true">–</span>
                  <span className="ui-sr-only">{bilingual("No stars yet", "Henüz yıldız yok")}</span>
                </span>
              )}
            </li>
          ))}
        </ol>
      )}
      <button type="button" className="ui-link" onClick={() => root.navigate("library", { kind, sort: "stars" })}>
        {bilingual("See the full chart", "Listenin tamamını gör")}
      </button>
    </div>
  );
}

type BundleList = { phase: "loading" } | { phase: "site"; cards: BundleCard[] } | { phase: "empty" } | { phase: "failed"; text: string };

function BundlesSection({ shown }: { shown: boolean }) {
  useLanguage();
  const root = useRoot();
  const { site } = useServices();
  const reduced = usePrefersReducedMotion() || document.documentElement.dataset.motion === "reduced";
  const [list, setList] = useState<BundleList>({ phase: "loading" });
  const [attempt, setAttempt] = useState(0);
  const [seen, setSeen] = useState(false);
  const [bundle, setBundle] = useState<BundleRef | null>(null);
  const [freeSet, setFreeSet] = useState<FreeSet | null>(null);

  useEffect(() => {
    if (shown) setSeen(true);
  }, [shown]);
  useEffect(() => {
    if (!seen) return;
    let live = true;
    setList({ phase: "loading" });
    earlyBundles.take(site).then(
      (answer) => {
        if (!live) return;
        const cards = readBundleCards(answer);
        setList(cards.length ? { phase: "site", cards } : { phase: "empty" });
      },
      (failure: unknown) => live && setList({ phase: "failed", text: errorText(toSiteError(failure)).replace(/\.$/, "") }),
    );
    return () => {
      live = false;
    };
  }, [seen, attempt, site]);

  const count = FREE_SETS.length;
  const setsWord = count === 1 ? "built-in workflow set" : "built-in workflow sets";
  return (
    <section id="collections-bundles" className="collections-section" aria-labelledby="collections-bundles-title">
      <p className="collections-kicker">{bilingual("Whole workflows", "Bütün iş akışları")}</p>
      <h2 id="collections-bundles-title">{bilingual("Bundles", "Paketler")}</h2>
      <p className="collections-lead">
        {bilingual(
          "Skills that do one job together. Open a bundle to see what is inside; unlock paid ones with credits right here.",
          "Birlikte tek bir işi gören skill’ler. İçini görmek için bir paketi aç; ücretlileri burada krediyle aç.",
        )}
      </p>
      {list.phase === "loading" ? (
        <div className="collections-bundles" role="status" aria-label={bilingual("Loading bundles", "Paketler yükleniyor")}>
          {[0, 1, 2].map((n) => (
            <Skeleton key={n} shape="block" height={180} />
          ))}
        </div>
      ) : list.phase === "site" ? (
        <div className="collections-bundles">
          {list.cards.map((card) => (
            <article key={card.id} className="collections-bundle" data-bundle={card.id}>
              <button type="button" className="collections-cover" aria-label={bilingual(`Open ${card.title}`, `${card.title} aç`)} onClick={() => setBundle({ id: card.id, title: card.title })}>
                <CategoryProp name={topicProp(card.id)} />
              </button>
              <p className="today-count">
                {[card.items === null ? "" : skillsCount(card.items), card.save > 0 ? bilingual(`save ${card.save}%`, `%${card.save} tasarruf`) : ""]
                  .filter(Boolean)
                  .join(" · ")}
              </p>
              <Badge tone="outline">{credits(card.price)}</Badge>
              <h3>{card.title}</h3>
              {card.summary ? <p>{card.summary}</p> : null}
              {card.owner ? <p>{bilingual(`by ${card.owner}`, `${card.owner} tarafından`)}</p> : null}
              <button type="button" className="ui-link" onClick={() => setBundle({ id: card.id, title: card.title })}>
                {bilingual("See skills", "Skill’leri gör")}
              </button>
            </article>
          ))}
        </div>
      ) : (
        <>
          <p className="collections-bundles-note" role={list.phase === "failed" ? "alert" : undefined}>
            {list.phase === "empty"
              ? bilingual(
                  `No paid bundles are listed right now. Below are the ${count} ${setsWord}: free, open-source skills, step by step.`,
                  `Şu an listelenen ücretli paket yok. Aşağıda ${count} hazır iş seti var: adım adım ücretsiz, açık kaynak skill’ler.`,
                )
              : bilingual(
                  `Paid bundles could not load (${list.text}). Below are the ${count} ${setsWord}: free, open-source skills, step by step.`,
                  `Ücretli paketler yüklenemedi (${list.text}). Aşağıda ${count} hazır iş seti var: adım adım ücretsiz, açık kaynak skill’ler.`,
                )}
            {list.phase === "failed" ? (
              <Button size="sm" onClick={() => setAttempt((n) => n + 1)}>
                {bilingual("Try again", "Tekrar dene")}
              </Button>
            ) : null}
          </p>
          <div className="collections-bundles">
            {FREE_SETS.map((set) => (
              <article key={set.id} className="collections-bundle" data-set={set.id}>
                <button type="button" className="collections-cover" aria-label={bilingual(`See the steps in ${pick(set.name)}`, `${pick(set.name)} adımlarını gör`)} onClick={() => setFreeSet(set)}>
                  <CategoryProp name={topicProp(set.id)} />
                </button>
                <p className="today-count">
                  {stepsCount(set.steps.length)} · {skillsCount(set.steps.length * 3)}
                </p>
                <Badge tone="success">{bilingual("Free", "Ücretsiz")}</Badge>
                <h3>{pick(set.name)}</h3>
                <p>{pick(set.promise)}</p>
                <button type="button" className="ui-link" onClick={() => setFreeSet(set)}>
                  {bilingual("See steps", "Adımları gör")}
                </button>
              </article>
            ))}
          </div>
        </>
      )}
      <BundleSheet bundle={bundle} onClose={() => setBundle(null)} onGetCredits={() => goToPlans(reduced)} />
      <FreeSetSheet
        set={freeSet}
        featured={root.overview?.featured ?? NO_ITEMS}
        onClose={() => setFreeSet(null)}
        onOpenItem={(item) => {
          setFreeSet(null);
          root.openItem(item);
        }}
        onAddAll={(items) => {
          root.queue.addToCart(items);
          root.openQueue();
        }}
      />
    </section>
  );
}
