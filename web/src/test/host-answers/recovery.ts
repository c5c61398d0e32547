import type { Overview, SetAside } from "../../bridge/types";
import { hostAnswer } from "./check";
import * as written from "./written/recovery";

type Recovery = Pick<Overview, "recoveryWarning" | "recoverySetAside" | "recoveryNotes">;

/** What set_aside_interrupted_change answers while no change waits. */
export const nothingToSetAside: string = written.nothingToSetAside;
/** The overview's recovery members while a record that no longer reads keeps every change waiting. */
export const damaged: Recovery = hostAnswer<Recovery>()(written.damaged);
/** Setting that record aside: kept, unread. */
export const damagedSetAside: SetAside = hostAnswer<SetAside>()(written.damagedSetAside);
/** The same for a conflict over an MCP install that is not listed, whose agent file the person changed since. */
export const unlistedConflict: Recovery = hostAnswer<Recovery>()(written.unlistedConflict);
/** Setting it aside: kept, read, the agent's file named as left. */
export const unlistedConflictSetAside: SetAside = hostAnswer<SetAside>()(written.unlistedConflictSetAside);
/** A conflict over a listed install, whose removal is the way out. */
export const listedConflict: Recovery = hostAnswer<Recovery>()(written.listedConflict);
/** The start's note of an empty folder it left at the name of a skill whose switch-on was cut short. */
export const emptyFolderLeft: Recovery = hostAnswer<Recovery>()(written.emptyFolderLeft);
/** What set_install_enabled answers for that skill while the folder stands. */
export const emptyFolderRefusal: string = written.emptyFolderRefusal;
/** What install_item answers for that skill, removed since, while an empty folder holds its name. */
export const emptyFolderInstallRefusal: string = written.emptyFolderInstallRefusal;
