import type { CatalogItem, CatalogQuery } from "../bridge/types";
import { bilingual, type TextPair } from "../i18n/language";
import { countWord } from "../i18n/format";
import { AUTO_CATALOG_SHELF, AUTO_STAFF_PICKS, AUTO_STAR_LEADERS, EVERGREEN_STORIES, type SceneId } from "./storyData";

export type Story = {
  id: string;
  kicker: TextPair;
  title: TextPair;
  blurb: TextPair;
  items: CatalogItem[];
  query?: Partial<CatalogQuery>;
  art: SceneId;
  action: "get-all";
  source: "evergreen" | "auto";
  min?: number;
};

export type Composition = { stories: Story[]; trending: CatalogItem[] };

export const SETTLE_MS = 4000;
const SHOWN = 6;
const TRENDING = 8;

/** Whole days from 1970-01-01 to the local calendar date. */
export function dayNumber(now: Date): number {
  return Math.floor(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) / 86_400_000);
}

export const publisherKey = (item: CatalogItem): string => item.repo || item.author;

function onePerId(items: CatalogItem[]): CatalogItem[] {
  const seen = new Set<string>();
  return items.filter((item) => (seen.has(item.id) ? false : (seen.add(item.id), true)));
}

/** One entry per publisher: the last one met for a key, at the place where the key first appeared. */
function onePerPublisher(items: CatalogItem[]): CatalogItem[] {
  const result: CatalogItem[] = [];
  const place = new Map<string, number>();
  for (const item of items) {
    const key = publisherKey(item);
    const at = place.get(key);
    if (at === undefined) {
      place.set(key, result.length);
      result.push(item);
    } else result[at] = item;
  }
  return result;
}

const byStars = (items: CatalogItem[]) => [...items].sort((a, b) => (b.stars ?? 0) - (a.stars ?? 0));

export type ComposeInput = {
  featured: CatalogItem[] | undefined;
  pageItems: CatalogItem[];
  evergreen: Map<string, CatalogItem> | undefined;
  leaders: CatalogItem[] | undefined;
  settled: boolean;
  day: number;
};

export function compose({ featured, pageItems, evergreen, leaders, settled, day }: ComposeInput): Composition | null {
  if (!settled && (featured === undefined || evergreen === undefined || leaders === undefined)) return null;
  const known = new Map<string, CatalogItem>();
  for (const item of [...pageItems, ...(leaders ?? []), ...(featured ?? []), ...(evergreen?.values() ?? [])]) known.set(item.id, item);

  const starBase = (leaders && leaders.length ? leaders : pageItems).filter((item) => (item.stars ?? 0) > 0);
  const trending = onePerPublisher(onePerId(byStars(starBase))).slice(0, TRENDING);

  const candidates: Story[] = [];
  const picks = onePerId(featured ?? []).slice(0, 6);
  if (picks.length >= 2)
    candidates.push({
      id: AUTO_STAFF_PICKS,
      kicker: { en: "Staff picks", tr: "Editörün seçtikleri" },
      title: { en: "Staff picks this week", tr: "Bu haftanın seçkileri" },
      blurb: {
        en: "Hand-picked by the QUV editors. Open any of them to read its files before you install.",
        tr: "QUV editörlerinin elle seçtikleri. Kurmadan önce dosyalarını okumak için birini aç.",
      },
      items: picks,
      art: "staff-picks",
      action: "get-all",
      source: "auto",
    });
  const leadersStory = byStars(onePerPublisher(onePerId(starBase))).slice(0, 5);
  if (leadersStory.length >= 2 && trending.length < 4)
    candidates.push({
      id: AUTO_STAR_LEADERS,
      kicker: { en: "Top charts", tr: "Listeler" },
      title: { en: "The most starred tools right now", tr: "Şu an en çok yıldızlanan araçlar" },
      blurb: {
        en: "The repositories developers star most on GitHub, ranked by the live catalog.",
        tr: "Geliştiricilerin GitHub’da en çok yıldızladığı depolar, canlı kataloğa göre sıralı.",
      },
      items: leadersStory,
      query: { sort: "stars" },
      art: "star-chart",
      action: "get-all",
      source: "auto",
    });
  for (const story of EVERGREEN_STORIES) {
    const ids = [...new Set(story.ids)];
    const items = ids.map((id) => known.get(id)).filter((item): item is CatalogItem => item !== undefined);
    if (items.length < Math.min(story.min ?? 3, ids.length)) continue;
    candidates.push({ id: story.id, kicker: story.kicker, title: story.title, blurb: story.blurb, items, query: story.query, art: story.art, action: "get-all", source: "evergreen", min: story.min });
  }
  if (candidates.length < 3) {
    const shelf = onePerPublisher(onePerId(pageItems)).slice(0, 5);
    if (shelf.length >= 2)
      candidates.push({
        id: AUTO_CATALOG_SHELF,
        kicker: { en: "On the shelf", tr: "Rafta" },
        title: { en: "First on the shelf today", tr: "Bugün rafta ilk sıradakiler" },
        blurb: {
          en: "The tools the catalog lists first right now, one per publisher. Open any of them to read it before you install.",
          tr: "Kataloğun şu an ilk sıraladığı araçlar, yayıncı başına bir tane. Kurmadan önce okumak için birini aç.",
        },
        items: shelf,
        art: "starter-shelf",
        action: "get-all",
        source: "auto",
      });
  }

  const distinct = candidates.filter((story, index) => candidates.findIndex((other) => other.id === story.id) === index);
  const sorted = distinct.sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const shift = sorted.length ? day % sorted.length : 0;
  const rotated = [...sorted.slice(shift), ...sorted.slice(0, shift)];
  return { stories: rotated.slice(0, Math.min(SHOWN, rotated.length)), trending };
}

const sameIds = <T extends { id: string }>(a: T[], b: T[]) => a.length === b.length && a.every((entry, index) => entry.id === b[index].id);
const sameStories = (a: Story[], b: Story[]) => sameIds(a, b) && a.every((story, index) => sameIds(story.items, b[index].items));

/** Keeps what was shown when the new composition would only shrink it, and the old object when nothing changed. */
export function stabilise(previous: Composition | null, next: Composition | null): Composition | null {
  if (!previous || !next) return next ?? previous;
  const stories = previous.stories.length === SHOWN || next.stories.length < previous.stories.length ? previous.stories : next.stories;
  const trending = next.trending.length < previous.trending.length ? previous.trending : next.trending;
  if (sameStories(stories, previous.stories) && sameIds(trending, previous.trending)) return previous;
  return { stories, trending };
}

export function storyCountLine(items: CatalogItem[]): string {
  const n = items.length;
  const allMcp = n > 0 && items.every((item) => item.type === "mcp");
  const oneType = n > 0 && items.every((item) => item.type === items[0].type);
  const word = allMcp ? countWord(n, ["MCP server", "MCP servers"], "MCP sunucusu") : oneType ? countWord(n, ["skill", "skills"], "skill") : countWord(n, ["tool", "tools"], "araç");
  const keys = new Set(items.map(publisherKey));
  return `${n} ${word}${keys.size === 1 && n > 0 ? ` · ${[...keys][0]}` : ""}`;
}

/**
 * The label of a story's "Get all" button: it names how many of the story's items it adds when that is not all of
 * them (some cannot be installed, or are installed or queued already).
 */
export function getAllLabel(adding: number, storyItems: number): string {
  if (adding >= storyItems) return bilingual(`Get all ${adding}`, `Hepsini al (${adding})`);
  return bilingual(`Get ${adding} of ${storyItems}`, `Kurulabilen ${adding} aracı al`);
}

export function moreToolsText(n: number): string {
  return bilingual(`and ${n} more ${n === 1 ? "tool" : "tools"}`, `ve ${n} araç daha`);
}
