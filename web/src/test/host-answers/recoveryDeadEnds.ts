import type { Overview, SetAside } from "../../bridge/types";
import { hostAnswer } from "./check";
import * as written from "./written/recoveryDeadEnds";

type Recovery = Pick<Overview, "recoveryWarning" | "recoverySetAside" | "recoveryStartWith" | "recoveryNotes">;

/** The overview's recovery members while a recovery record that is a symbolic link keeps every change waiting. */
export const linkedRecord: Recovery = hostAnswer<Recovery>()(written.linkedRecord);
/** Setting it aside: the link kept, unread. */
export const linkedRecordSetAside: SetAside = hostAnswer<SetAside>()(written.linkedRecordSetAside);
/** What set_aside_interrupted_change answers while a file holds the set-aside folder's name. */
export const setAsideNameTaken: string = written.setAsideNameTaken;
/** A Codex change made while CODEX_HOME named another folder than at this start. */
export const madeForAnotherFolder: Recovery = hostAnswer<Recovery>()(written.madeForAnotherFolder);
