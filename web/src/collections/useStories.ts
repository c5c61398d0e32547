import { useEffect, useRef, useState } from "react";
import type { DesktopApi } from "../desktop/api";
import type { CatalogItem, Overview } from "../bridge/types";
import { DEFAULT_QUERY } from "../navigation/views";
import { compose, dayNumber, SETTLE_MS, stabilise, type Composition } from "./stories";
import { EVERGREEN_STORIES } from "./storyData";
import { onePer } from "../lib/onePer";

type Loads = { evergreen?: Promise<Map<string, CatalogItem>>; leaders?: Promise<CatalogItem[]> };

/** The loads shared by every user within the page life, per command layer. */
const loads = onePer((_desktop: DesktopApi): Loads => ({}));

export function evergreenItems(desktop: DesktopApi): Promise<Map<string, CatalogItem>> {
  const entry = loads(desktop);
  if (!entry.evergreen) {
    const ids = [...new Set(EVERGREEN_STORIES.flatMap((story) => story.ids))];
    entry.evergreen = Promise.all(ids.map((id) => desktop.item(id).catch(() => undefined))).then(
      (items) => new Map(items.filter((item): item is CatalogItem => !!item).map((item) => [item.id, item])),
    );
  }
  return entry.evergreen;
}

/** The most starred tools; a failure is forgotten, so the next use asks again, and answers an empty list. */
export function starLeaders(desktop: DesktopApi): Promise<CatalogItem[]> {
  const entry = loads(desktop);
  if (!entry.leaders) {
    entry.leaders = desktop.query({ ...DEFAULT_QUERY, kind: "all", onlyReady: false, favoritesOnly: false, sort: "stars", page: 0, pageSize: 24 }).then(
      (page) => page.items,
      () => {
        entry.leaders = undefined;
        return [];
      },
    );
  }
  return entry.leaders;
}

/** Today's stories from the staff picks, the star leaders and the editorial stories; settles after 4 s at the latest. */
export function useStories(desktop: DesktopApi, overview: Overview | null, pageItems: CatalogItem[], active: boolean): Composition | null {
  const [evergreen, setEvergreen] = useState<Map<string, CatalogItem> | undefined>(undefined);
  const [leaders, setLeaders] = useState<CatalogItem[] | undefined>(undefined);
  const [settled, setSettled] = useState(false);
  const shown = useRef<Composition | null>(null);

  useEffect(() => {
    if (!active) return;
    let live = true;
    let both = 0;
    const arrived = () => {
      both += 1;
      if (both === 2 && live) setSettled(true);
    };
    evergreenItems(desktop).then(
      (map) => live && (setEvergreen(map), arrived()),
      () => live && (setEvergreen(new Map()), arrived()),
    );
    starLeaders(desktop).then((list) => live && (setLeaders(list), arrived()));
    const timer = window.setTimeout(() => live && setSettled(true), SETTLE_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [desktop, active]);

  const next = compose({ featured: overview?.featured, pageItems, evergreen, leaders, settled, day: dayNumber(new Date()) });
  const result = stabilise(shown.current, next);
  shown.current = result;
  return result;
}
