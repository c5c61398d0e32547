import type { CatalogItem } from "../bridge/types";

/** A card's or row's box on the page, as the quick peek places itself beside it. */
export type Rect = { left: number; top: number; right: number; bottom: number; width: number };

/** The quick peek the root shows beside a card: which item, and beside what. */
export type Peek = { item: CatalogItem; anchor: Rect };
