import { Star } from "lucide-react";
import type { CatalogItem } from "../bridge/types";
import { formatCompact } from "../i18n/format";
import { Avatar } from "../ui/Identicon";
import { Badge } from "../ui/labels";

export const ownerOf = (item: CatalogItem): string => (item.repo ? item.repo.split("/")[0] : item.author);

/** The avatar of a tool's publisher. */
export function ToolAvatar({ item, size = 32 }: { item: CatalogItem; size?: number }) {
  return <Avatar owner={ownerOf(item)} size={size} />;
}

export function TypeBadge({ item }: { item: CatalogItem }) {
  return <Badge kind={item.type === "mcp" ? "mcp" : "skill"} />;
}

export function StarCount({ stars }: { stars?: number }) {
  if (typeof stars !== "number") return null;
  return (
    <span className="story-stars">
      <Star size={12} strokeWidth={1.5} aria-hidden="true" /> {formatCompact(stars)}
    </span>
  );
}
