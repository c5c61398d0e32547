import type { Agent, CatalogItem } from "../../bridge/types";
import type { AgentHealth } from "../../settings/healthStore";
import type { UnheardInstall } from "../../desktop/api";
import { hostAnswer } from "./check";
import * as written from "./written/install";

/** Claude Code and Cursor as the overview finds them, both by their folders. */
export const agents: Agent[] = hostAnswer<Agent[], "[].format">()(written.agents);
/** Their health: Cursor's settings file holds a comment, which its strict JSON does not allow. */
export const agentHealth: AgentHealth[] = hostAnswer<AgentHealth[], "[].binary" | "[].root" | "[].reportSkill" | "[].ok">()(written.agentHealth);
/** A server of the compiled-in catalog, installed as an entry of the agent's settings file. */
export const server: CatalogItem = hostAnswer<CatalogItem>()(written.server);
/** What install_item answers when that server goes to Cursor. */
export const unreadableInstall: string = written.unreadableInstall;
/**
 * What the window hands a page it started again of the installs the page before asked for: the server's install
 * into Cursor refused, into Claude Code done, and a skill's still under way.
 */
export const unheardInstalls: UnheardInstall[] = hostAnswer<UnheardInstall[]>()(written.unheardInstalls);
