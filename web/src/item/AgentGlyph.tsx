import { Bot, Package } from "lucide-react";
import { AgentSprite } from "../pixel/AgentSprite";
import { hasFigure } from "../pixel/sprites";

/** An agent's pixel figure, a package for the user's project, else a generic agent icon. */
export function AgentGlyph({ id }: { id: string }) {
  if (id === "project") return <Package className="agent-glyph" size={18} strokeWidth={1.5} aria-hidden="true" />;
  if (hasFigure(id)) return <AgentSprite id={id} className="agent-glyph" />;
  return <Bot className="agent-glyph" size={18} strokeWidth={1.5} aria-hidden="true" />;
}
