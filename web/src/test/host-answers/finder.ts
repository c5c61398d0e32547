import type { FinderAgent } from "../../desktop/finderCommands";
import { hostAnswer } from "./check";
import * as written from "./written/finder";

/** The fifteen agents of the finder on a computer that has every one's command: seven it can drive, eight it only lists. */
export const agents: FinderAgent[] = hostAnswer<FinderAgent[]>()(written.agents);
