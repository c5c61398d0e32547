import { Search, X } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { bilingual, locale, useLanguage } from "../i18n/language";
import { formatCompact, formatDateTime, formatRelative, countLabel } from "../i18n/format";
import type { ReportSummary } from "../desktop/commands";
import { useServices } from "../services";
import { useRoot } from "../navigation/rootContext";
import { SITE_HOST, SITE_URL } from "../config/site";
import { Button } from "../ui/Button";
import { Skeleton } from "../ui/feedback";
import { TextField } from "../ui/fields";
import { BoardTable } from "./BoardTable";
import { FieldReports } from "./FieldSection";
import { IndexChart } from "./IndexChart";
import { Bars } from "./Marks";
import {
  agentColumns,
  bestOnEachAgent,
  byPower,
  CLIENT_PAGE,
  isFiltered,
  nextSort,
  normaliseSummary,
  rankRows,
  readBoard,
  readMarket,
  SEARCH_MAX,
  sortRows,
  type BoardAgent,
  type BoardPage,
  type BoardQuery,
  type Market,
  type Sort,
} from "./model";
import { earlyBoard, earlyMarket, earlyReports, earlySummary, START } from "./firstLoads";
import { Podium } from "./Podium";
import { whole } from "./format";

const tools = (n: number) => countLabel(n, ["tool", "tools"], "araç");

type Load<T> = { state: "loading" } | { state: "done"; value: T } | { state: "failed" };

/** The benchmark tab: podium, leaderboard, trends and field reports, from four sources loaded apart. */
export function BenchmarkView() {
  useLanguage();
  const root = useRoot();
  const { desktop } = useServices();
  const shown = root.view === "benchmark";
  const [seen, setSeen] = useState(shown);
  useEffect(() => {
    if (shown) setSeen(true);
  }, [shown]);
  const openSite = (path: string) => root.openLink(new URL(path, SITE_URL).href);

  if (!desktop.inHost)
    return (
      <div className="benchmark">
        <Header meta={null} />
        <div className="bench-card">
          <h2>{bilingual("Live benchmark is available in the desktop app", "Canlı karşılaştırma masaüstü uygulamasında")}</h2>
          <p>
            {bilingual(
              `Scores, the leaderboard and field reports load from ${SITE_HOST} inside the QUV skills desktop app for Linux. You can read the same board on the website.`,
              `Puanlar, sıralama ve saha raporları QUV skills’in Linux masaüstü uygulamasında ${SITE_HOST} üzerinden yüklenir. Aynı tabloyu web sitesinde de okuyabilirsin.`,
            )}
          </p>
          <Button onClick={() => openSite("/benchmark")}>{bilingual(`Open ${SITE_HOST}/benchmark`, `${SITE_HOST}/benchmark aç`)}</Button>
        </div>
      </div>
    );
  if (!seen)
    return (
      <div className="benchmark">
        <section id="benchmark-leaderboard" />
        <section id="benchmark-trends" />
        <section id="benchmark-field" />
      </div>
    );
  return <LiveBenchmark shown={shown} openSite={openSite} />;
}

function Header({ meta }: { meta: React.ReactNode }) {
  return (
    <header className="bench-header">
      <p className="collections-kicker">QUV Bench</p>
      <h1>Benchmark</h1>
      <p className="collections-lead">
        {bilingual(
          "Power is a 0–100 score of how well a skill or MCP server completes real agent tasks, combined across agents.",
          "Güç, bir skill’in ya da MCP sunucusunun gerçek ajan görevlerini ne kadar iyi tamamladığını gösteren, ajanlar genelinde birleşik 0–100 puandır.",
        )}
      </p>
      {meta}
    </header>
  );
}

function LiveBenchmark({ shown, openSite }: { shown: boolean; openSite: (path: string) => void }) {
  const root = useRoot();
  const { desktop, commands, siteExtras } = useServices();
  const live = useRef(shown);
  live.current = shown;
  const [marketAttempt, setMarketAttempt] = useState(0);
  const [market, setMarket] = useState<Load<Market>>({ state: "loading" });
  const [communityAttempt, setCommunityAttempt] = useState(0);
  const [community, setCommunity] = useState<unknown | undefined>(undefined);
  const [local, setLocal] = useState<ReportSummary | null>(null);
  const [query, setQuery] = useState<BoardQuery>(START);
  const [boardAttempt, setBoardAttempt] = useState(0);
  const [board, setBoard] = useState<{ key: string; page: BoardPage } | null>(null);
  const [boardFailed, setBoardFailed] = useState<string | null>(null);
  const [boardAgents, setBoardAgents] = useState<BoardAgent[]>([]);
  const [text, setText] = useState("");
  const [sort, setSort] = useState<Sort>({ key: "rank", dir: "asc" });
  const [clientPage, setClientPage] = useState(1);
  const searchField = useRef<HTMLInputElement | null>(null);
  const boardKey = `${JSON.stringify(query)}#${boardAttempt}`;

  useEffect(() => {
    let current = true;
    setMarket({ state: "loading" });
    void earlyMarket.take(commands).then((answer) => {
      if (!current) return;
      const read = readMarket(answer);
      setMarket(read ? { state: "done", value: read } : { state: "failed" });
    });
    return () => {
      current = false;
    };
  }, [commands, marketAttempt]);

  useEffect(() => {
    let current = true;
    setCommunity(undefined);
    earlySummary.take(siteExtras).then(
      (answer) => current && setCommunity(answer ?? null),
      () => current && setCommunity(null),
    );
    return () => {
      current = false;
    };
  }, [siteExtras, communityAttempt]);

  useEffect(() => {
    let current = true;
    earlyReports.take(commands).then(
      (answer) => current && setLocal(answer),
      () => current && setLocal(null),
    );
    return () => {
      current = false;
    };
  }, [commands]);

  useEffect(() => {
    let current = true;
    setBoardFailed(null);
    const request = query === START ? earlyBoard.take(desktop) : desktop.benchmark({ search: query.search, agent: query.agent, page: query.page });
    request.then(
      (answer) => {
        if (!current) return;
        const page = readBoard(answer);
        setBoard({ key: boardKey, page });
        if (page.agents.length) setBoardAgents(page.agents);
      },
      () => current && setBoardFailed(boardKey),
    );
    return () => {
      current = false;
    };
  }, [desktop, boardKey]);

  // The search runs 300 ms after the field last changed.
  useEffect(() => {
    const timer = window.setTimeout(() => {
      const search = text.trim().slice(0, SEARCH_MAX);
      if (search === query.search) return;
      setQuery((current) => ({ ...current, search, page: 1 }));
      setClientPage(1);
    }, 300);
    return () => window.clearTimeout(timer);
  }, [text, query.search]);

  const marketValue = market.state === "done" ? market.value : null;
  const marketRows = marketValue?.board ?? [];
  const filtered = isFiltered(query);
  const collator = useMemo(() => new Intl.Collator(locale()), []);
  const loadingBoard = board?.key !== boardKey && boardFailed !== boardKey;
  const ranked = board ? rankRows(board.page.rows, query, marketRows) : [];
  const sorted = sortRows(ranked, sort, collator);
  const pages = Math.max(1, Math.ceil(sorted.length / CLIENT_PAGE));
  const page = Math.min(clientPage, pages);
  const visible = filtered ? sorted : sorted.slice((page - 1) * CLIENT_PAGE, page * CLIENT_PAGE);
  const columns = agentColumns(boardAgents, marketValue?.agents ?? [], query.agent);
  const agentsForSelect = boardAgents.length ? boardAgents : (marketValue?.agents ?? []).map((agent) => ({ key: agent.key, name: agent.name }));
  const previous = filtered ? query.page > 1 : page > 1;
  const next = filtered ? !!board?.page.more : page < pages;
  const updated = marketValue?.at ?? board?.page.updatedAt ?? null;
  const first = visible.length ? (filtered ? visible[0].rank : (page - 1) * CLIENT_PAGE + 1) : 0;
  const last = visible.length ? (filtered ? visible[visible.length - 1].rank : (page - 1) * CLIENT_PAGE + visible.length) : 0;
  const summary = filtered
    ? visible.length
      ? bilingual(`Tools ${first}–${last}`, `Araç ${first}–${last}`)
      : bilingual("No matches", "Eşleşme yok")
    : bilingual(`${tools(sorted.length)} ranked`, `${tools(sorted.length)} sıralandı`);
  const fieldRows = marketRows.filter((row) => row.source === "saha").length;
  const estimatedRows = marketRows.filter((row) => row.source === "tahmini").length;

  const clearFilters = () => {
    setText("");
    setQuery(START);
    setClientPage(1);
  };
  const meta = (
    <div className="bench-meta">
      {market.state === "loading" && !board ? (
        <Skeleton shape="text" width={120} />
      ) : updated && updated > 0 ? (
        <span title={formatDateTime(new Date(updated))}>
          {bilingual("Updated", "Güncellendi")} {formatRelative(new Date(updated))}
        </span>
      ) : (
        <span>{bilingual("Update time unknown", "Güncelleme zamanı bilinmiyor")}</span>
      )}
      <span className="bench-legend">
        <span className="bench-source" data-source="field" title={bilingual("Scored from runs reported by the QUV report skill", "QUV rapor skill’inin bildirdiği çalışmalardan puanlandı")}>
          {bilingual("Field-measured", "Sahada ölçüldü")}
          {marketValue ? ` ${fieldRows}` : ""}
        </span>
        <span className="bench-source" data-source="estimated" title={bilingual("Projected until enough runs are reported", "Yeterli çalışma bildirilene kadar tahmin")}>
          {bilingual("Estimated", "Tahmini")}
          {marketValue ? ` ${estimatedRows}` : ""}
        </span>
      </span>
      <Button size="sm" variant="ghost" onClick={() => openSite("/benchmark")}>
        {bilingual("Methodology", "Yöntem")}
      </Button>
    </div>
  );

  const podiumRows = byPower(marketRows);
  const best = bestOnEachAgent(marketRows, columns);
  const open = (link: string) => root.openLink(link);

  return (
    <div className="benchmark">
      <Header meta={meta} />
      <section id="benchmark-leaderboard" className="collections-section" aria-labelledby="benchmark-leaderboard-title">
        <h2 id="benchmark-leaderboard-title">{bilingual("Leaderboard", "Sıralama")}</h2>
        <p className="collections-lead">{bilingual("Top three by power, then every ranked tool", "Güce göre ilk üç, ardından sıralanan her araç")}</p>
        <div className="bench-top">
          <div className="bench-podium-band">
            {market.state === "loading" ? (
              <div className="bench-podium" aria-busy="true">
                {[0, 1, 2].map((n) => (
                  <Skeleton key={n} shape="block" height={140} />
                ))}
              </div>
            ) : market.state === "failed" ? (
              <div role="alert">
                <p>{bilingual("The podium could not load.", "Podyum yüklenemedi.")}</p>
                <Button size="sm" onClick={() => setMarketAttempt((n) => n + 1)}>
                  {bilingual("Try again", "Tekrar dene")}
                </Button>
              </div>
            ) : podiumRows.length >= 3 ? (
              <Podium rows={podiumRows} agents={agentsForSelect} onOpen={open} />
            ) : (
              <p>{bilingual("The podium appears once three tools are ranked.", "Podyum üç araç sıralandığında görünür.")}</p>
            )}
          </div>
          {market.state !== "failed" ? (
            <div className="bench-card bench-best">
              <h3>{bilingual("Best on each agent", "Her ajanda en iyisi")}</h3>
              {market.state === "loading" ? (
                [0, 1, 2, 3].map((n) => <Skeleton key={n} shape="text" />)
              ) : best.length === 0 ? (
                <p>—</p>
              ) : (
                <ul>
                  {best.map((entry) => (
                    <li key={entry.agent.key}>
                      <span>{entry.agent.name}</span> <strong>{entry.row.title}</strong> <span>{whole(entry.score)}</span>
                    </li>
                  ))}
                </ul>
              )}
            </div>
          ) : null}
        </div>

        <div className="bench-toolbar">
          <TextField
            type="search"
            inputRef={searchField}
            maxLength={SEARCH_MAX}
            aria-label={bilingual("Search skills and MCP servers", "Skill ve MCP sunucularında ara")}
            placeholder={bilingual("Search skills and MCP servers", "Skill ve MCP sunucularında ara")}
            leading={<Search size={16} strokeWidth={1.5} aria-hidden="true" />}
            value={text}
            onChange={(event) => setText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Escape" && text) {
                event.preventDefault();
                setText("");
              }
            }}
            trailing={
              text ? (
                <button
                  type="button"
                  className="ui-icon-button"
                  data-variant="ghost"
                  aria-label={bilingual("Clear search", "Aramayı temizle")}
                  onClick={() => {
                    setText("");
                    searchField.current?.focus();
                  }}
                >
                  <X size={14} aria-hidden="true" />
                </button>
              ) : undefined
            }
          />
          <label className="bench-agent">
            {bilingual("Agent", "Ajan")}
            <select
              className="ui-native-select"
              value={query.agent}
              onChange={(event) => {
                setQuery((current) => ({ ...current, agent: event.target.value, page: 1 }));
                setClientPage(1);
              }}
            >
              <option value="">{bilingual("All agents", "Tüm ajanlar")}</option>
              {agentsForSelect.map((agent) => (
                <option key={agent.key} value={agent.key}>
                  {agent.name}
                </option>
              ))}
            </select>
          </label>
          <span role="status" aria-live="polite" className="bench-summary">
            {board ? summary : ""}
          </span>
        </div>

        {boardFailed === boardKey ? (
          <div role="alert">
            <p>{bilingual("The live leaderboard is unavailable.", "Canlı sıralama alınamadı.")}</p>
            <Button size="sm" onClick={() => setBoardAttempt((n) => n + 1)}>
              {bilingual("Try again", "Tekrar dene")}
            </Button>
          </div>
        ) : board && board.key === boardKey && board.page.rows.length === 0 ? (
          <div>
            <p>{bilingual("No tools match", "Eşleşen araç yok")}</p>
            <p>{bilingual("Try another name or show every agent.", "Başka bir ad dene ya da tüm ajanları göster.")}</p>
            <Button size="sm" onClick={clearFilters}>
              {bilingual("Clear filters", "Filtreleri temizle")}
            </Button>
          </div>
        ) : !board ? (
          <div aria-busy="true">
            {Array.from({ length: 10 }, (_, n) => (
              <Skeleton key={n} shape="text" />
            ))}
          </div>
        ) : (
          <BoardTable rows={visible} columns={columns} chosen={query.agent} sort={sort} onSort={(key) => setSort((current) => nextSort(current, key))} onOpen={open} />
        )}
        {board && (previous || next) ? (
          <nav className="bench-pager" aria-label={bilingual("Pages", "Sayfalar")}>
            <span>{filtered ? bilingual(`Page ${query.page}`, `Sayfa ${query.page}`) : board.page.more
                  ? `${first}–${last}`
                  : bilingual(`${first}–${last} of ${tools(sorted.length)}`, `${tools(sorted.length)}tan ${first}–${last}`)}</span>
            <Button size="sm" variant="ghost" disabled={!previous || loadingBoard} onClick={() => (filtered ? setQuery((current) => ({ ...current, page: current.page - 1 })) : setClientPage(page - 1))}>
              {bilingual("Previous", "Önceki")}
            </Button>
            <Button size="sm" variant="ghost" disabled={!next || loadingBoard} onClick={() => (filtered ? setQuery((current) => ({ ...current, page: current.page + 1 })) : setClientPage(page + 1))}>
              {bilingual("Next", "Sonraki")}
            </Button>
          </nav>
        ) : null}
      </section>

      <section id="benchmark-trends" className="collections-section" aria-labelledby="benchmark-trends-title">
        <h2 id="benchmark-trends-title">{bilingual("Trends", "Eğilimler")}</h2>
        {market.state === "failed" ? (
          <div role="alert">
            <p>{bilingual("Trends could not load.", "Eğilimler yüklenemedi.")}</p>
            <Button size="sm" onClick={() => setMarketAttempt((n) => n + 1)}>
              {bilingual("Try again", "Tekrar dene")}
            </Button>
          </div>
        ) : market.state === "loading" ? (
          <Skeleton shape="block" height={232} />
        ) : (
          <div className="bench-trends">
            <div className="bench-card">
              <h3>{bilingual("Power index", "Güç endeksi")}</h3>
              <p className="collections-lead">{bilingual("average power, last 30 days", "ortalama güç, son 30 gün")}</p>
              <IndexChart index={market.value.index} />
            </div>
            <div className="bench-card">
              <h3>{bilingual("Agent race", "Ajan yarışı")}</h3>
              <p className="collections-lead">{bilingual("average power per agent", "ajan başına ortalama güç")}</p>
              <AgentRace market={market.value} />
            </div>
            <dl className="bench-totals">
              {(
                [
                  ["free", bilingual("Free skills tracked", "İzlenen ücretsiz skill")],
                  ["paid", bilingual("Paid tools", "Ücretli araçlar")],
                  ["quv", bilingual("QUV originals", "QUV yapımları")],
                  ["community", bilingual("Community tools", "Topluluk araçları")],
                  ["sales7", bilingual("Sales, 7 days", "Satış, 7 gün")],
                ] as const
              ).map(([key, label]) => (
                <div key={key}>
                  <dt>{label}</dt>
                  <dd>{formatCompact(market.value.totals[key])}</dd>
                </div>
              ))}
            </dl>
          </div>
        )}
      </section>

      <FieldReports
        community={normaliseSummary(community)}
        local={local}
        onRetry={() => setCommunityAttempt((n) => n + 1)}
        onSettings={() => {
          root.navigate("settings");
          root.selectSubTab("settings", "reports");
        }}
      />
    </div>
  );
}

function AgentRace({ market }: { market: Market }) {
  const bars = market.agents
    .map((agent) => ({ key: agent.key, label: agent.name, value: agent.race ?? agent.free ?? 0, count: agent.count }))
    .filter((agent) => agent.value > 0)
    .sort((a, b) => b.value - a.value)
    .slice(0, 8)
    .map((agent) => ({ key: agent.key, label: agent.label, value: agent.value, note: agent.count !== null ? tools(agent.count) : undefined }));
  if (!bars.length) return <p>{bilingual("No agent scores yet.", "Henüz ajan puanı yok.")}</p>;
  return <Bars bars={bars} max={100} />;
}
