import * as written from "./written/refusals";

/** What install_item answers when Claude Code's home folder does not let the program make the new settings file there. */
export const refusedInstall: string = written.refusedInstall;
/** The overview's recovery warning while a file an install cut short left in that folder cannot be removed. */
export const leftoverWarning: string = written.leftoverWarning;
