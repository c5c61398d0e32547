import type { CatalogItem, Overview } from "../bridge/types";
import { bilingual } from "../i18n/language";
import { formatCompact } from "../i18n/format";
import { countLabel } from "../i18n/format";

/** A publisher, for keeping one tool per publisher in picks and charts. */
export const chartKey = (item: CatalogItem): string => (item.repo ? `repo:${item.repo}` : `author:${item.author}`);

/** The first `limit` items in order, one per publisher. */
export function onePerChartKey(items: CatalogItem[], limit: number): CatalogItem[] {
  const seen = new Set<string>();
  const taken: CatalogItem[] = [];
  for (const item of items) {
    if (taken.length >= limit) break;
    const key = chartKey(item);
    if (seen.has(key)) continue;
    seen.add(key);
    taken.push(item);
  }
  return taken;
}

export function pickReason(item: CatalogItem, overview: Pick<Overview, "authors">, host: string): string {
  if (item.featured) return bilingual(`Picked by the ${host} editors this week.`, `Bu hafta ${host} editörleri seçti.`);
  const stars = item.stars ?? 0;
  if (stars >= 1000) return bilingual(`${formatCompact(stars)} developers starred the repository.`, `Depoyu ${formatCompact(stars)} geliştirici yıldızladı.`);
  const n = overview.authors.find(([author]) => author === item.author)?.[1] ?? 0;
  if (n > 1) {
    const tools = countLabel(n, ["tool", "tools"], "araç");
    return bilingual(`One of ${tools} from ${item.author}.`, `${item.author} yayıncısının ${tools} içinden biri.`);
  }
  if (item.install?.revision) return bilingual("Installs from one pinned commit you can read first.", "Önce okuyabileceğin tek bir sabit commit’ten kurulur.");
  // Only a remote recipe connects over HTTPS; a local command recipe falls through.
  if (item.type === "mcp" && item.install?.config?.type === "http")
    return bilingual("Connects over a readable HTTPS recipe.", "Okunabilir bir HTTPS tarifiyle bağlanır.");
  return bilingual("Open source: read every file before you install.", "Açık kaynak: kurmadan önce her dosyayı oku.");
}
