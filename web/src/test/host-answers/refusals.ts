import * as written from "./written/refusals";

/** What install_item answers when Claude Code's home folder does not let the program make the new settings file there. */
export const refusedInstall: string = written.refusedInstall;
/** The same where the home's file system does not tell whether the folder's permission or an immutable mark refused it. */
export const refusedInstallCauseUntold: string = written.refusedInstallCauseUntold;
/** The overview's recovery warning while a file an install cut short left in that folder cannot be removed. */
export const leftoverWarning: string = written.leftoverWarning;
/** The same where the home's file system does not tell the cause. */
export const leftoverWarningCauseUntold: string = written.leftoverWarningCauseUntold;
