import { LayoutGrid, List, RefreshCw, Sparkles } from "lucide-react";
import type { CatalogQuery } from "../bridge/types";
import { useEffect, useRef, useState } from "react";
import { formatWeekdayDate } from "../i18n/format";
import { bilingual, pick, useLanguage } from "../i18n/language";
import { agentName } from "../desktop/agents";
import { useServices } from "../services";
import { useCatalog, useRoot } from "../navigation/rootContext";
import { CATALOG_KINDS, CATALOG_SORTS, VIEWS } from "../navigation/views";
import { isInstalled, targetAgent, unfinishedJob } from "../queue/model";
import { AgentFigure } from "../pixel/AgentFigure";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { Chip } from "../ui/labels";
import { Menu } from "../ui/Menu";
import { Tabs } from "../ui/Tabs";
import { SITE_HOST } from "../config/site";
import { cardInstallState } from "../queue/installState";
import { Facet } from "./Facet";
import { categoryOptions, publisherOptions, tagOptions } from "./facets";
import { ItemCard, type CardActions } from "./ItemCard";
import { StagedCards } from "./StagedCards";
import { chartMarks } from "./chartMarks";
import { BrowseSearch } from "./BrowseSearch";
import { BrowseLanding } from "./BrowseLanding";
import { categoryName, sortLabel, tagLabel } from "../item/labels";
import { askKindCounts, paging, resultCount } from "./paging";
import { countText, typeCounts } from "../navigation/catalogCounts";
import { catalogStatus, StatusBadge } from "./StatusBadge";
import { subTabPatch } from "./subTabRules";
import { FinderDialog } from "../finder/FinderDialog";
import { measurementStoreFor } from "../settings/measurement";
import { LOAD_MARKS, markOnce } from "../lib/loadMarks";
import { useLatestHandlers } from "../lib/useLatestHandlers";

type Kind = (typeof CATALOG_KINDS)[number];

/** Cards drawn before the first paint when they already reach below the window: a few rows of the grid. */
const FIRST_CARDS = 12;

function unfiltered(query: { search: string; category: string; author: string; tag: string; onlyReady: boolean; favoritesOnly: boolean }): boolean {
  return !query.search.trim() && !query.category && !query.author && !query.tag && !query.onlyReady && !query.favoritesOnly;
}

/**
 * Today's landing (collections, stories) sits above the results only for an untouched first page. It gives way to
 * a search with the search's results, in the render of their answer, and comes back with the query once the field
 * is emptied: while the answer is on its way, a key typed on a busy machine is not held back by the page changing
 * under it.
 */
export function showsTodayLanding(subTab: string, query: CatalogQuery, error: string): boolean {
  return (
    subTab === "today" &&
    !query.search.trim() &&
    query.kind === "all" &&
    !query.favoritesOnly &&
    !query.onlyReady &&
    !query.category &&
    !query.author &&
    !query.tag &&
    query.page === 0 &&
    !error
  );
}

/** The Browse tab: one page of the catalog for the root's query, with its filters and installs. */
export function BrowseView() {
  useLanguage();
  const root = useRoot();
  const { desktop, commands } = useServices();
  const catalog = useCatalog();
  const { queue, overview } = root;
  const subTab = root.subTab("library") ?? "today";
  const previousSubTab = useRef(subTab);
  const search = useRef<HTMLInputElement | null>(null);
  const findButton = useRef<HTMLButtonElement | null>(null);
  const [finderOpen, setFinderOpen] = useState(false);
  const { query, page, shownQuery, error, updating, stale } = catalog;
  // The page shown answers the landing's own query (a first page nobody has touched).
  const answersLanding = shownQuery !== null && showsTodayLanding(subTab, shownQuery, error);

  // Sub-tab rules: the charts sort by stars, favourites show only favourites.
  useEffect(() => {
    const before = previousSubTab.current;
    previousSubTab.current = subTab;
    if (before === subTab) {
      if (subTab === "favorites" && !query.favoritesOnly) catalog.change({ favoritesOnly: true });
      return;
    }
    const patch = subTabPatch(before, subTab, query);
    if (Object.keys(patch).length) catalog.change(patch);
  }, [subTab, query.favoritesOnly]);

  // The cards' usefulness votes show while measurement is on; a failed read leaves them hidden.
  const measurement = measurementStoreFor(commands);
  useEffect(() => {
    if (desktop.inHost) measurement.read().catch(() => undefined);
  }, [measurement, desktop.inHost]);

  const target = targetAgent(overview);
  const installed = overview?.installed ?? [];
  const favorites = overview?.favorites ?? [];
  const origin = page.origin ?? (desktop.inHost ? "local" : "preview");
  const kind: Kind = (CATALOG_KINDS as readonly string[]).includes(query.kind) ? (query.kind as Kind) : "all";

  // Type counts, remembered per origin from unfiltered answers.
  if (shownQuery && !error && !stale && unfiltered(shownQuery)) {
    typeCounts.set(`${origin}:${shownQuery.kind}`, { value: page.total, capped: !!page.totalCapped });
  }
  // The live catalog's skills and servers are counted beside its first unfiltered page, so that every tab has its number.
  const [, setKindsCounted] = useState(0);
  const countKinds = shownQuery && !error && !stale && origin === "live" && subTab !== "favorites" && unfiltered(shownQuery) && shownQuery.kind === "all";
  useEffect(() => {
    if (countKinds && shownQuery) askKindCounts((next) => desktop.query(next), shownQuery, () => setKindsCounted((n) => n + 1));
  }, [countKinds, shownQuery, desktop]);
  const countOf = (k: Kind): string | undefined => {
    if (subTab === "favorites") {
      if (k === "all") return countText(favorites.length, false);
      if (shownQuery?.favoritesOnly && !error && !stale && shownQuery.kind === k) return countText(page.total, !!page.totalCapped);
      return undefined;
    }
    const cached = typeCounts.get(`${origin}:${k}`);
    if (cached) return countText(cached.value, cached.capped);
    if (origin === "live" || !overview) return undefined;
    return countText(k === "all" ? overview.total : k === "skill" ? overview.skills : overview.mcp, false);
  };

  const ranked = subTab === "top" && shownQuery?.sort === "stars";
  const marks = ranked ? chartMarks(page) : [];
  const categories = categoryOptions(overview, query.category, origin !== "live");
  const layout = overview?.preferences.layout ?? "grid";
  const items = updating && !stale && !shownQuery ? [] : page.items;
  const cardsShown = items.length > 0 && !error;
  useEffect(() => {
    if (cardsShown) markOnce(LOAD_MARKS.firstCards);
  }, [cardsShown]);
  const selectableIds = new Set(
    items.filter((item) => !!item.install && !(target && isInstalled(installed, item.id, target)) && !(target && unfinishedJob(queue.jobs, item.id, target))).map((item) => item.id),
  );
  const checkedItems = updating || root.loading ? [] : items.filter((item) => catalog.checked.has(item.id) && selectableIds.has(item.id));
  const checkedIds = new Set(checkedItems.map((item) => item.id));
  const cardActions = useLatestHandlers<CardActions>({
    toggleCheck: (item) => catalog.toggleCheck(item.id),
    open: (item) => root.openItem(item),
    peek: (item, anchor) => root.setPeek(anchor ? { item, anchor } : null),
    favorite: (item) => root.toggleFavorite(item.id),
    installAction: (item, action) => (action === "install" ? root.installItem(item) : action === "queue" ? root.openQueue() : root.openItem(item)),
  });
  const pager = paging(page, updating);
  const status = catalogStatus(error, shownQuery !== null, page.origin, desktop.inHost);
  const detected = (overview?.agents ?? []).filter((agent) => agent.detected);

  const chips: { facet?: string; label: string; remove: () => void }[] = [];
  if (query.search.trim()) chips.push({ facet: bilingual("Search", "Arama"), label: `“${query.search.trim()}”`, remove: () => catalog.setSearchText("") });
  if (query.category) chips.push({ facet: bilingual("Category", "Kategori"), label: categoryName(query.category), remove: () => catalog.change({ category: "" }) });
  if (query.author) chips.push({ facet: bilingual("Publisher", "Yayıncı"), label: query.author, remove: () => catalog.change({ author: "" }) });
  if (query.tag) chips.push({ facet: bilingual("Tag", "Etiket"), label: tagLabel(query.tag), remove: () => catalog.change({ tag: "" }) });
  if (query.onlyReady) chips.push({ label: bilingual("Ready to install", "Kurulmaya hazır"), remove: () => catalog.change({ onlyReady: false }) });

  const newCollection = query.favoritesOnly && !query.search.trim() && !query.category && !query.author && !query.tag && !query.onlyReady && kind === "all";
  const empty = items.length === 0 && !updating && !error;

  // The heading names the sub-tab as the tray does, in one word per language.
  const subTabLabel = VIEWS.library.subTabs.find((tab) => tab.id === subTab);
  const dateLine = subTab !== "today" && subTabLabel ? pick(subTabLabel.label) : `${bilingual("Today", "Bugün")} · ${formatWeekdayDate()}`;

  const emptyAction = () => {
    const keep = query.favoritesOnly && !newCollection;
    catalog.enter(keep ? { favoritesOnly: true } : {});
    root.navigate("library", keep ? { favoritesOnly: true } : {});
    requestAnimationFrame(() => search.current?.focus());
  };

  return (
    <section className="browse" aria-labelledby="browse-title">
      <header className="browse-header">
        <p className="browse-date">{dateLine}</p>
        <h1 id="browse-title">{bilingual("Browse", "Göz at")}</h1>
        <StatusBadge state={status} onRetry={catalog.retry} />
        {desktop.inHost ? (
          <Button ref={findButton} size="sm" className="browse-find" leading={<Sparkles size={14} strokeWidth={1.5} aria-hidden="true" />} onClick={() => setFinderOpen(true)}>
            {bilingual("Find Skill", "Skill Bul")}
          </Button>
        ) : null}
      </header>
      {desktop.inHost ? (
        <FinderDialog
          open={finderOpen}
          onClose={() => {
            setFinderOpen(false);
            requestAnimationFrame(() => findButton.current?.focus());
          }}
          target={target}
          installAgents={detected}
          installedOn={(itemId, agentId) => isInstalled(installed, itemId, agentId)}
          hasJob={(itemId, agentId) => !!unfinishedJob(queue.jobs, itemId, agentId)}
          onInstall={(item, agentId) => void queue.installNow([item], [agentId])}
          onOpenQueue={root.openQueue}
          onChooseDestination={() => {
            setFinderOpen(false);
            root.navigate("destination");
          }}
        />
      ) : null}

      <div className="browse-search">
        <BrowseSearch search={catalog.search} inputRef={search} />
      </div>

      <div className="browse-toolbar">
        <Tabs
          label={bilingual("Type", "Tür")}
          value={kind}
          onChange={(next) => catalog.change({ kind: next })}
          tabs={[
            { id: "all", label: bilingual("All tools", "Tüm araçlar") },
            { id: "skill", label: bilingual("Skills", "Skill’ler") },
            { id: "mcp", label: bilingual("MCP servers", "MCP sunucuları") },
          ].map((tab) => ({ ...tab, id: tab.id as Kind, count: countOf(tab.id as Kind) }))}
        />
        <Facet name={bilingual("Category", "Kategori")} options={categories} value={query.category} filterBox={categories.length > 8} onChoose={(category) => catalog.change({ category })} />
        <Facet name={bilingual("Publisher", "Yayıncı")} options={publisherOptions(overview, query.author)} value={query.author} filterBox onChoose={(author) => catalog.change({ author })} />
        <Facet name={bilingual("Tag", "Etiket")} options={tagOptions(overview, query.tag)} value={query.tag} filterBox onChoose={(tag) => catalog.change({ tag })} />
        <button type="button" className="ui-chip" aria-pressed={query.onlyReady} onClick={() => catalog.change({ onlyReady: !query.onlyReady })}>
          {bilingual("Ready to install", "Kurulmaya hazır")}
        </button>
        <span className="browse-count" aria-live="polite">
          {resultCount(page, shownQuery !== null, updating, error)}
        </span>
        <Menu
          label={bilingual("Sort", "Sırala")}
          items={CATALOG_SORTS.map((sort) => ({
            id: sort,
            label: sortLabel(sort),
            checked: (query.sort || "recommended") === sort,
            onSelect: () => catalog.change({ sort }),
          }))}
          trigger={<button type="button" className="ui-button" data-variant="ghost" data-size="sm">{sortLabel(query.sort || "recommended")}</button>}
        />
        <button
          type="button"
          className="ui-icon-button"
          data-variant="ghost"
          aria-label={layout === "grid" ? bilingual("List", "Liste") : bilingual("Grid", "Izgara")}
          onClick={() => void root.savePreferences({ layout: layout === "grid" ? "list" : "grid" }).catch((failure: unknown) => root.showToast(String(failure), true))}
        >
          {layout === "grid" ? <List size={16} strokeWidth={1.5} aria-hidden="true" /> : <LayoutGrid size={16} strokeWidth={1.5} aria-hidden="true" />}
        </button>
      </div>

      <div className="browse-chips">
        {chips.map((chip) => (
          <Chip key={chip.label} facet={chip.facet} onRemove={chip.remove}>
            {chip.label}
          </Chip>
        ))}
        {chips.length >= 2 ? (
          <button type="button" className="ui-link" onClick={catalog.clearAll}>
            {bilingual("Clear all", "Tümünü temizle")}
          </button>
        ) : null}
        <span className="browse-destination">
          {detected.length === 0 ? (
            desktop.inHost ? (
              <span>
                {bilingual("No agents found", "Ajan bulunamadı")}
                {root.openSetup ? (
                  <>
                    {" "}
                    <button type="button" className="ui-link" onClick={root.openSetup}>
                      {bilingual("Setup guide", "Kurulum rehberi")}
                    </button>
                  </>
                ) : null}
              </span>
            ) : (
              <span>{bilingual("Installs run in the desktop app", "Kurulum masaüstü uygulamasında yapılır")}</span>
            )
          ) : (
            <Menu
              label={bilingual("Install new tools to", "Yeni araçları şuraya kur")}
              items={[
                ...detected.map((agent) => ({
                  id: agent.id,
                  label: agent.name || agentName(agent.id),
                  checked: agent.id === target,
                  onSelect: () => void root.savePreferences({ target: agent.id }).catch((failure: unknown) => root.showToast(String(failure), true)),
                })),
                {
                  id: "",
                  label: bilingual("Choose when installing", "Kurarken seç"),
                  checked: !target,
                  onSelect: () => void root.savePreferences({ target: "" }).catch((failure: unknown) => root.showToast(String(failure), true)),
                },
              ]}
              trigger={
                <button
                  type="button"
                  className="ui-button"
                  data-variant="ghost"
                  data-size="sm"
                  aria-label={bilingual(`Install to: ${target ? agentName(target) : "Choose when installing"}`, `Şuraya kur: ${target ? agentName(target) : "Kurarken seç"}`)}
                >
                  {target ? <AgentFigure id={target} /> : null}
                  {bilingual("Install to", "Şuraya kur")} {target ? agentName(target) : bilingual("Choose when installing", "Kurarken seç")}
                </button>
              }
            />
          )}
          {desktop.inHost ? (
            <Button size="sm" variant="ghost" loading={root.scanning} disabled={root.scanning} leading={<RefreshCw size={14} strokeWidth={1.5} aria-hidden="true" />} onClick={root.rescan}>
              {bilingual("Rescan agents", "Ajanları yeniden tara")}
            </Button>
          ) : null}
        </span>
      </div>

      {subTab === "today" ? (
        <BrowseLanding
          shown={showsTodayLanding(subTab, query, error) || answersLanding}
          untouchedItems={answersLanding ? page.items : null}
          allCount={countOf("all")}
          pageSettled={shownQuery !== null || error !== ""}
        />
      ) : null}

      {page.origin === "offline" && !error ? (
        <div className="browse-notice" role="status">
          {bilingual(`${SITE_HOST} could not be reached. You are browsing the catalog bundled with the app.`, `${SITE_HOST}’a ulaşılamadı. Uygulamayla gelen kataloğa göz atıyorsun.`)}
          <button type="button" className="ui-link" onClick={catalog.retry}>
            {bilingual("Try live again", "Canlıyı tekrar dene")}
          </button>
        </div>
      ) : null}

      {error && !updating ? (
        <div className="browse-error" role="alert">
          <h2>{bilingual("The catalog could not load", "Katalog yüklenemedi")}</h2>
          <p>{bilingual("Your search and filters were kept. Try the same request again.", "Araman ve filtrelerin korundu. Aynı isteği tekrar deneyebilirsin.")}</p>
          <details>
            <summary>{bilingual("Technical details", "Teknik ayrıntılar")}</summary>
            <pre>{error}</pre>
          </details>
          <Button variant="primary" onClick={catalog.retry}>
            {bilingual("Reload catalog", "Kataloğu yeniden yükle")}
          </Button>
        </div>
      ) : items.length > 0 ? (
        <StagedCards
          first={FIRST_CARDS}
          className="browse-results"
          data-layout={layout}
          data-ranked={ranked ? "" : undefined}
          data-stale={stale ? "" : undefined}
          aria-busy={updating || undefined}
          {...(stale ? { inert: true } : {})}
          head={
            layout === "list" ? (
              <div className="browse-list-head" role="presentation">
                <span>{ranked ? "#" : ""}</span>
                <span />
                <span>{bilingual("Tool", "Araç")}</span>
                <span>{bilingual("Description", "Açıklama")}</span>
                <span>{bilingual("Source", "Kaynak")}</span>
                <span>{bilingual("Stars", "Yıldız")}</span>
                <span>{bilingual("Action", "İşlem")}</span>
              </div>
            ) : null
          }
          cards={items.map((item, index) => (
            <ItemCard
              key={item.id}
              item={item}
              layout={layout}
              rank={marks[index]}
              install={cardInstallState(item, target, installed, queue.jobs, desktop.inHost)}
              favorite={favorites.includes(item.id)}
              selectable={selectableIds.has(item.id)}
              checked={checkedIds.has(item.id)}
              actions={cardActions}
              peeking={root.peek?.item.id === item.id}
              voteAgent={target && isInstalled(installed, item.id, target) ? target : undefined}
            />
          ))}
        />
      ) : updating ? (
        <div className="browse-results" data-layout={layout} aria-busy="true" role="status" aria-label={bilingual("Loading tools", "Araçlar yükleniyor")}>
          {Array.from({ length: 8 }, (_, index) => (
            <Skeleton key={index} />
          ))}
        </div>
      ) : empty ? (
        <div className="browse-empty">
          <AgentFigure id={newCollection ? "opencode" : "goose"} scale={2} />
          <h2>{newCollection ? bilingual("No favorites yet", "Seçkin burada başlıyor.") : bilingual("No matching tools", "Bu aramayla eşleşen araç yok.")}</h2>
          <p>
            {newCollection
              ? subTab === "favorites"
                ? bilingual("Star a tool in Today or Top charts and it will wait for you here.", "Bugün ya da Listeler’de bir aracı yıldızla, burada seni bekler.")
                : bilingual("Star skills and MCP servers to find them here.", "Araç kartlarındaki yıldızı kullanarak favorilerini kaydet.")
              : query.favoritesOnly
                ? bilingual("Clear your search and filters to see all favorites.", "Favorilerin içinde eşleşme bulunamadı. Aramayı ve filtreleri temizleyerek seçkine dönebilirsin.")
                : bilingual("Try a shorter query or remove your filters.", "Daha kısa bir kelime dene veya aramayı ve filtreleri temizle.")}
          </p>
          {newCollection && subTab === "favorites" ? null : (
            <Button onClick={emptyAction}>
              {newCollection
                ? bilingual("Browse marketplace", "Kütüphaneyi keşfet")
                : query.favoritesOnly
                  ? bilingual("Show all favorites", "Tüm favorileri göster")
                  : bilingual("Clear search and filters", "Aramayı ve filtreleri temizle")}
            </Button>
          )}
        </div>
      ) : null}

      {items.length > 0 && !error && pager.show ? (
        <nav className="browse-pager" aria-label={bilingual("Pages", "Sayfalar")}>
          <span>{pager.range}</span>
          <span>{pager.label}</span>
          <Button size="sm" variant="ghost" disabled={!pager.previous} onClick={() => catalog.goToPage(Math.max(0, page.page - 1))}>
            {bilingual("Previous", "Önceki")}
          </Button>
          <Button size="sm" variant="ghost" disabled={!pager.next} onClick={() => catalog.goToPage(page.page + 1)}>
            {bilingual("Next", "Sonraki")}
          </Button>
        </nav>
      ) : null}

      {checkedItems.length > 0 ? (
        <div className="browse-selection" role="region" aria-label={bilingual("Selection", "Seçim")}>
          <span>{bilingual(`${checkedItems.length} selected`, `${checkedItems.length} seçili`)}</span>
          <Button size="sm" variant="ghost" onClick={catalog.clearChecked}>
            {bilingual("Clear", "Temizle")}
          </Button>
          <Button
            size="sm"
            variant="primary"
            onClick={() => {
              queue.addToCart(checkedItems);
              catalog.clearChecked();
              root.openQueue();
            }}
          >
            {bilingual("Add to queue", "Kuyruğa ekle")}
          </Button>
        </div>
      ) : null}
    </section>
  );
}
