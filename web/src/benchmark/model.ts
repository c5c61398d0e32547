/** The benchmark's data: market, board pages and field summaries, read defensively and ranked for the screen. */

export type Row = {
  id: string;
  title: string;
  href: string;
  kind: string;
  power: number;
  change: number | null;
  scores: Record<string, number>;
  source: "saha" | "tahmini" | "";
};
export type RankedRow = Row & { rank: number };
export type MarketAgent = { key: string; name: string; race: number | null; free: number | null; count: number | null };
export type IndexDay = { day: string; free: number | null; paid: number | null };
export type Market = {
  at: number | null;
  board: Row[];
  agents: MarketAgent[];
  index: IndexDay[];
  totals: { free: number; paid: number; quv: number; community: number; sales7: number };
};
export type BoardAgent = { key: string; name: string };
export type BoardPage = { rows: Row[]; agents: BoardAgent[]; updatedAt: number | null; more: boolean };
export type BoardQuery = { search: string; agent: string; page: number };

/** A leaderboard row as the host answers it; the rows of the site's document also say where their scores come from. */
export type RowAnswer = { id: string; title: string; href: string; kind: string; power: number; change: number | null; scores: Record<string, number>; source?: string };
/** What read_benchmark answers: one page of the leaderboard, dated in seconds or milliseconds. */
export type BoardAnswer = { updatedAt: number | null; agents: BoardAgent[]; rows: RowAnswer[]; more: boolean };
/** An agent of the site's benchmark document: its race score and how many tools it was scored on. */
export type MarketAgentAnswer = { key: string; name: string; race: number | null; free?: number | null; count: number | null };
/** A day of the power index: the average power of the free and of the paid tools. */
export type IndexDayAnswer = { day: string; free: { all: number | null }; paid: { all: number | null } };
/**
 * What benchmark_market answers: the site's benchmark document, passed on as the site wrote it, so the
 * page reads every member defensively. A searched document names its rows `items`.
 */
export type MarketAnswer = {
  at: number | null;
  board: RowAnswer[];
  items?: RowAnswer[];
  agents: MarketAgentAnswer[];
  index: IndexDayAnswer[];
  totals: Partial<Record<keyof Market["totals"], number>>;
};
/** The members of an answer, each not yet read: an answer read from the host is checked member by member. */
type Unread<Answer> = { [Member in keyof Answer]?: unknown };
export type SortKey = "rank" | "title" | "power" | "change" | `agent:${string}`;
export type Sort = { key: SortKey; dir: "asc" | "desc" };

export const FILTERED_PAGE = 40;
export const CLIENT_PAGE = 25;
export const SEARCH_MAX = 180;

const obj = (value: unknown): Record<string, unknown> => (value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {});
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const str = (value: unknown): string => (typeof value === "string" ? value : "");
const num = (value: unknown): number | null => (typeof value === "number" && Number.isFinite(value) ? value : null);

/** A time in seconds below 10^12, else in milliseconds; none when not positive. */
export function timeOf(value: unknown): number | null {
  const n = num(value);
  if (n === null || n <= 0) return null;
  return n < 1e12 ? n * 1000 : n;
}

export function readRow(value: unknown): Row | null {
  const entry: Unread<RowAnswer> = obj(value);
  const id = str(entry.id);
  if (!id) return null;
  const scores: Record<string, number> = {};
  for (const [key, score] of Object.entries(obj(entry.scores))) if (num(score) !== null) scores[key] = score as number;
  const source = str(entry.source);
  return {
    id,
    title: str(entry.title) || id,
    href: str(entry.href),
    kind: str(entry.kind),
    power: num(entry.power) ?? 0,
    change: num(entry.change),
    scores,
    source: source === "saha" || source === "tahmini" ? source : "",
  };
}

const rows = (value: unknown): Row[] => list(value).map(readRow).filter((row): row is Row => row !== null);

export function readMarket(value: unknown): Market | null {
  if (!value || typeof value !== "object") return null;
  const entry: Unread<MarketAnswer> = obj(value);
  const totals: Unread<MarketAnswer["totals"]> = obj(entry.totals);
  const count = (key: keyof MarketAnswer["totals"]) => Math.max(0, num(totals[key]) ?? 0);
  return {
    at: timeOf(entry.at),
    board: rows(entry.board ?? entry.items),
    agents: list(entry.agents)
      .map((agent): Unread<MarketAgentAnswer> => obj(agent))
      .filter((agent) => str(agent.key))
      .map((agent) => ({ key: str(agent.key), name: str(agent.name) || str(agent.key), race: num(agent.race), free: num(agent.free), count: num(agent.count) })),
    index: list(entry.index)
      .map((day): Unread<IndexDayAnswer> => obj(day))
      .filter((day) => str(day.day))
      .map((day) => ({ day: str(day.day), free: num(obj(day.free).all), paid: num(obj(day.paid).all) })),
    totals: { free: count("free"), paid: count("paid"), quv: count("quv"), community: count("community"), sales7: count("sales7") },
  };
}

export function readBoard(value: unknown): BoardPage {
  const entry: Unread<BoardAnswer> = obj(value);
  return {
    rows: rows(entry.rows),
    agents: list(entry.agents)
      .map((agent): Unread<BoardAgent> => obj(agent))
      .filter((agent) => str(agent.key))
      .map((agent) => ({ key: str(agent.key), name: str(agent.name) || str(agent.key) })),
    updatedAt: timeOf(entry.updatedAt),
    more: entry.more === true,
  };
}

export const isFiltered = (query: BoardQuery) => query.search !== "" || query.agent !== "";

/** Ranks a board answer: by power when unfiltered, in the site's order (40 a page) when filtered. */
export function rankRows(board: Row[], query: BoardQuery, market: Row[]): RankedRow[] {
  const filtered = isFiltered(query);
  const ordered = filtered ? board : board.map((row, index) => ({ row, index })).sort((a, b) => b.row.power - a.row.power || a.index - b.index).map(({ row }) => row);
  const offset = filtered ? (query.page - 1) * FILTERED_PAGE : 0;
  const sources = new Map(market.map((row) => [row.id, row.source]));
  return ordered.map((row, index) => ({ ...row, source: row.source || sources.get(row.id) || "", rank: offset + index + 1 }));
}

function valueOf(row: RankedRow, key: SortKey): number | string | null {
  if (key === "rank") return row.rank;
  if (key === "title") return row.title;
  if (key === "power") return row.power;
  if (key === "change") return row.change;
  return row.scores[key.slice("agent:".length)] ?? null;
}

/** Sorts by the key; rows without a value come last in both directions; ties by rank. */
export function sortRows(ranked: RankedRow[], sort: Sort, collator: Intl.Collator): RankedRow[] {
  const sign = sort.dir === "asc" ? 1 : -1;
  return [...ranked].sort((a, b) => {
    const x = valueOf(a, sort.key);
    const y = valueOf(b, sort.key);
    if (x === null && y === null) return a.rank - b.rank;
    if (x === null) return 1;
    if (y === null) return -1;
    const order = typeof x === "string" && typeof y === "string" ? collator.compare(x, y) : (x as number) - (y as number);
    return order !== 0 ? order * sign : a.rank - b.rank;
  });
}

export function nextSort(current: Sort, key: SortKey): Sort {
  if (current.key === key) return { key, dir: current.dir === "asc" ? "desc" : "asc" };
  return { key, dir: key === "rank" || key === "title" ? "asc" : "desc" };
}

const raceOf = (agent: MarketAgent | undefined): number => (agent ? (agent.race ?? agent.free ?? 0) : -1);

/** Up to four agent columns by race, highest first; a chosen agent outside them takes the fourth. */
export function agentColumns(boardAgents: BoardAgent[], marketAgents: MarketAgent[], chosen: string): BoardAgent[] {
  const base: BoardAgent[] = boardAgents.length ? boardAgents : marketAgents.map((agent) => ({ key: agent.key, name: agent.name }));
  const race = (key: string) => raceOf(marketAgents.find((agent) => agent.key === key));
  const ordered = base.map((agent, index) => ({ agent, index })).sort((a, b) => race(b.agent.key) - race(a.agent.key) || a.index - b.index).map(({ agent }) => agent);
  const shown = ordered.slice(0, 4);
  const picked = ordered.find((agent) => agent.key === chosen);
  if (picked && !shown.includes(picked)) shown[Math.min(3, shown.length - 1)] = picked;
  return shown;
}

export const byPower = (board: Row[]): Row[] => board.map((row, index) => ({ row, index })).sort((a, b) => b.row.power - a.row.power || a.index - b.index).map(({ row }) => row);

export function bestOnEachAgent(market: Row[], columns: BoardAgent[]): { agent: BoardAgent; row: Row; score: number }[] {
  const sorted = byPower(market);
  const best: { agent: BoardAgent; row: Row; score: number }[] = [];
  for (const agent of columns) {
    let top: { row: Row; score: number } | null = null;
    for (const row of sorted) {
      const score = row.scores[agent.key];
      if (score !== undefined && (top === null || score > top.score)) top = { row, score };
    }
    if (top) best.push({ agent, ...top });
  }
  return best;
}

/** The agent a row scores best on (the first key on equal scores), or none. */
export function bestAgent(row: Row): string | null {
  let best: [string, number] | null = null;
  for (const [key, score] of Object.entries(row.scores)) if (best === null || score > best[1]) best = [key, score];
  return best ? best[0] : null;
}

export function heat(score: number): number {
  return Math.round(Math.min(1, Math.max(0, (score - 40) / 60)) * 100);
}

export function barWidth(value: number, max?: number): number {
  const top = max ?? 1;
  return Math.min(100, Math.max(0, (value / (top || 1)) * 100));
}

export type Scale = { min: number; max: number; step: number; ticks: number[] };

const round3 = (n: number) => Math.round(n * 1000) / 1000;

export function indexScale(values: number[]): Scale {
  if (values.length === 0) return { min: 0, max: 1, step: 1, ticks: [0, 1] };
  let low = Math.min(...values);
  let high = Math.max(...values);
  if (low === high) {
    low -= 1;
    high += 1;
  }
  const raw = (high - low) / 4;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 5, 10].map((factor) => factor * power).find((candidate) => candidate >= raw - 1e-12) ?? 10 * power;
  const min = round3(Math.floor(low / step) * step);
  const max = round3(Math.ceil(high / step) * step);
  const ticks: number[] = [];
  for (let tick = min; tick <= max + step / 1e6; tick += step) ticks.push(round3(tick));
  return { min, max, step, ticks };
}

/** Moves two labels apart symmetrically so their centres are at least `gap` pixels apart. */
export function spreadLabels(a: number, b: number, gap = 16): [number, number] {
  const distance = Math.abs(a - b);
  if (distance >= gap) return [a, b];
  const push = (gap - distance) / 2;
  return a <= b ? [a - push, b + push] : [a + push, b - push];
}

// --- community field summary ---------------------------------------------------------------

export type Entry = { key: string; reports: number; success: number; rating: number | null; installs: number | null; tokens: number | null; small: boolean };
export type DayEntry = { day: string; reports: number; success: number | null };
export type FieldSummary =
  | { state: "loading" }
  | { state: "unavailable" }
  | { state: "empty"; windowDays: number }
  | { state: "thin"; windowDays: number; reports: number; installs: number }
  | {
      state: "ready";
      windowDays: number;
      totals: { reports: number; installs: number; success: number | null; rating: number | null; tokens: number | null };
      agents: Entry[];
      models: Entry[];
      skills: Entry[];
      days: DayEntry[];
    };

export const READY_REPORTS = 20;
export const READY_INSTALLS = 3;
export const SMALL_SAMPLE = 10;
const whole = (value: unknown) => Math.max(0, Math.floor(num(value) ?? 0));

function entries(value: unknown, keyName: string): Entry[] {
  return list(value)
    .map(obj)
    .filter((entry) => str(entry[keyName]).trim() !== "" && num(entry.success) !== null && (num(entry.reports) ?? 0) > 0)
    .map((entry) => {
      const reports = num(entry.reports)!;
      return { key: str(entry[keyName]), reports, success: num(entry.success)!, rating: num(entry.rating), installs: num(entry.installs), tokens: num(entry.tokens), small: reports < SMALL_SAMPLE };
    });
}

/** Small samples last, then by success and by reports, highest first. */
export function rankEntries<T extends { small: boolean; success: number; reports: number }>(list: T[]): T[] {
  return [...list].sort((a, b) => Number(a.small) - Number(b.small) || b.success - a.success || b.reports - a.reports);
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;

export function fillDays(value: unknown): DayEntry[] {
  const known = new Map<number, DayEntry>();
  for (const entry of list(value).map(obj)) {
    const day = str(entry.day).trim();
    if (!DAY.test(day)) continue;
    const time = Date.parse(`${day}T00:00:00Z`);
    if (Number.isNaN(time)) continue;
    known.set(time, { day, reports: whole(entry.reports), success: num(entry.success) });
  }
  if (known.size === 0) return [];
  const times = [...known.keys()];
  const first = Math.min(...times);
  const last = Math.max(...times);
  const days: DayEntry[] = [];
  for (let time = first; time <= last && days.length < 400; time += 86_400_000)
    days.push(known.get(time) ?? { day: new Date(time).toISOString().slice(0, 10), reports: 0, success: null });
  return days;
}

export function normaliseSummary(value: unknown | undefined): FieldSummary {
  if (value === undefined) return { state: "loading" };
  if (!value || typeof value !== "object") return { state: "unavailable" };
  const entry = obj(value);
  const windowDays = whole(entry.window_days) || 30;
  const totals = obj(entry.totals);
  const reports = whole(totals.reports);
  const installs = whole(totals.installs);
  if (reports === 0) return { state: "empty", windowDays };
  if (reports < READY_REPORTS || installs < READY_INSTALLS) return { state: "thin", windowDays, reports, installs };
  return {
    state: "ready",
    windowDays,
    totals: { reports, installs, success: num(totals.success), rating: num(totals.rating), tokens: num(totals.tokens) },
    skills: rankEntries(entries(entry.skills, "skill")).slice(0, 8),
    agents: rankEntries(entries(entry.agents, "agent")),
    models: entries(entry.models, "model").slice(0, 6),
    days: fillDays(entry.days),
  };
}

export const skillName = (key: string) => key.replace(/^(?:k:|p:|u:)/, "");
