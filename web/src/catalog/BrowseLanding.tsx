import { Activity, useState } from "react";
import type { CatalogItem } from "../bridge/types";
import { TodayLanding } from "../collections/TodayLanding";

type Props = {
  /** Whether the landing shows now: an untouched first page of Today. */
  shown: boolean;
  /** The items of the page shown, when that page answers an untouched first page; none while a search or a filter's page shows. */
  untouchedItems: CatalogItem[] | null;
  allCount: string | undefined;
  pageSettled: boolean;
};

/**
 * Today's landing above Browse's results. Built once, it stays built while Today shows and is only hidden while
 * a search or a filter shows: the key that empties the search field puts it back without building its scenes and
 * stories again, and the key that starts a search only hides it. Its stories are composed from the last untouched
 * first page, never from a search's page, which is still shown for a moment after the field is emptied.
 */
export function BrowseLanding({ shown, untouchedItems, allCount, pageSettled }: Props) {
  const [composedFrom, setComposedFrom] = useState<CatalogItem[]>(untouchedItems ?? []);
  if (untouchedItems && untouchedItems !== composedFrom) setComposedFrom(untouchedItems);
  return (
    <Activity mode={shown ? "visible" : "hidden"}>
      <div className="browse-today" data-slot="today">
        <TodayLanding pageItems={untouchedItems ?? composedFrom} allCount={allCount} pageSettled={pageSettled} />
      </div>
    </Activity>
  );
}
