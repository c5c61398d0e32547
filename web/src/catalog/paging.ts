import { formatNumber, formatPlus } from "../i18n/format";
import { bilingual } from "../i18n/language";
import type { CatalogPage, CatalogQuery } from "../bridge/types";
import { typeCounts } from "../navigation/catalogCounts";

export type Paging = { show: boolean; range: string; label: string; previous: boolean; next: boolean };

/** The pager under the results: range, page label and which way it can move. */
export function paging(page: CatalogPage, updating: boolean): Paging {
  const exact = page.hasMore === undefined;
  const pages = Math.max(1, Math.ceil(page.total / page.pageSize));
  const hasNext = exact ? (page.page + 1) * page.pageSize < page.total : page.hasMore === true;
  const first = page.page * page.pageSize + 1;
  const last = page.page * page.pageSize + page.items.length;
  return {
    show: !(page.page === 0 && !hasNext),
    range: exact ? bilingual(`${formatNumber(first)}–${formatNumber(last)} of ${formatNumber(page.total)}`, `${formatNumber(first)}–${formatNumber(last)} / ${formatNumber(page.total)}`) : `${formatNumber(first)}–${formatNumber(last)}`,
    label: exact ? bilingual(`Page ${page.page + 1} of ${pages}`, `Sayfa ${page.page + 1} / ${pages}`) : bilingual(`Page ${page.page + 1}`, `Sayfa ${page.page + 1}`),
    previous: page.page > 0 && !updating,
    next: hasNext && !updating,
  };
}

/** The result count beside the sort control. */
export function resultCount(page: CatalogPage, shown: boolean, updating: boolean, error: string): string {
  if (error) return bilingual("Results unavailable", "Sonuçlar alınamadı");
  if (!shown && updating) return bilingual("Loading…", "Yükleniyor…");
  const total = formatPlus(page.total, page.totalCapped === true);
  return bilingual(`${total} ${page.total === 1 && !page.totalCapped ? "result" : "results"}`, `${total} sonuç`);
}

const askedKinds = new Set<string>();

/**
 * Asks the live catalog how many skills and MCP servers it lists, for the type tabs Browse has not shown yet:
 * `shown` is the unfiltered query just answered, and each kind is asked with it, once per page life (a failure
 * or a local answer lets the next call ask again). `counted` follows every count that arrives.
 */
export function askKindCounts(query: (query: CatalogQuery) => Promise<CatalogPage>, shown: CatalogQuery, counted: () => void): void {
  for (const kind of ["skill", "mcp"]) {
    const key = `live:${kind}`;
    if (typeCounts.has(key) || askedKinds.has(key)) continue;
    askedKinds.add(key);
    query({ ...shown, kind, page: 0 }).then(
      (answer) => {
        if (answer.origin !== "live") return void askedKinds.delete(key);
        if (!typeCounts.has(key)) typeCounts.set(key, { value: answer.total, capped: !!answer.totalCapped });
        counted();
      },
      () => void askedKinds.delete(key),
    );
  }
}
