import type { DesktopApi } from "../desktop/api";
import type { CatalogItem } from "../bridge/types";
import { SKILLS_REGISTRY_HOST } from "../config/site";
import type { Rect } from "../navigation/peek";

export const PEEK_WIDTH = 380;
export const PEEK_LIMIT = 1600;
const GAP = 12;
const MARGIN = 12;

export type PeekSide = "below" | "above" | "right" | "left";

/** Where the peek goes beside its card or row, kept inside the window and below the chrome. */
export function placePeek(anchor: Rect, viewport: { width: number; height: number }, height: number, chromeHeight: number): { left: number; top: number; side: PeekSide } {
  const topLimit = chromeHeight + 6;
  const keep = (top: number) => Math.max(topLimit, Math.min(top, viewport.height - MARGIN - height));
  if (anchor.width > 608) {
    const left = Math.min(Math.max(MARGIN, anchor.left + 64), viewport.width - PEEK_WIDTH - MARGIN);
    const below = anchor.bottom + 6;
    const above = anchor.top - 6 - height;
    if (below + height <= viewport.height - MARGIN || above < topLimit) return { left, top: keep(below), side: "below" };
    return { left, top: above, side: "above" };
  }
  if (anchor.right + GAP + PEEK_WIDTH <= viewport.width - MARGIN) return { left: anchor.right + GAP, top: keep(anchor.top), side: "right" };
  return { left: Math.max(MARGIN, anchor.left - GAP - PEEK_WIDTH), top: keep(anchor.top), side: "left" };
}

/** The document without its front matter, cut at a paragraph end near the limit. */
export function cutPeekDocument(text: string): { text: string; cut: boolean } {
  const body = text.replace(/\r\n/g, "\n").replace(/^---\n[\s\S]*?\n---(?:\n|$)/, "");
  if (body.length <= PEEK_LIMIT) return { text: body, cut: false };
  let blank = -1;
  for (let at = body.indexOf("\n\n"); at !== -1 && at + 1 <= PEEK_LIMIT; at = body.indexOf("\n\n", at + 1)) blank = at + 1;
  return { text: body.slice(0, blank > 400 ? blank : PEEK_LIMIT), cut: true };
}

/** The address of the document a peek shows, or none when it shows the description. */
function readOf(item: CatalogItem): { section: string; path: string; revision: string; field: "readme" | "text" } | undefined {
  const recipe = item.install;
  if (recipe?.provider === "clawhub" || item.source.includes(`${SKILLS_REGISTRY_HOST}/`)) return { section: "external", path: "", revision: "", field: "readme" };
  if (item.type === "skill" && recipe?.revision) {
    const directory = recipe.directory ?? "";
    return { section: "file", path: directory && directory !== "." ? `${directory}/SKILL.md` : "SKILL.md", revision: recipe.revision, field: "text" };
  }
  return undefined;
}

const documents = new Map<string, Promise<string>>();

/** An item's peek document, read once per page life (a failure gives the empty text: the description shows). */
export function peekDocument(item: CatalogItem, desktop: DesktopApi): Promise<string> {
  const known = documents.get(item.id);
  if (known) return known;
  const read = readOf(item);
  const pending = read
    ? desktop.source(item.id, read.section, read.path, read.revision).then(
        (envelope) => {
          const value = (envelope.data as Record<string, unknown> | null)?.[read.field];
          return typeof value === "string" ? value : "";
        },
        () => "",
      )
    : Promise.resolve("");
  documents.set(item.id, pending);
  return pending;
}

/** Test hook: forgets the documents as a new page would. */
export function forgetPeekDocuments(): void {
  documents.clear();
}
