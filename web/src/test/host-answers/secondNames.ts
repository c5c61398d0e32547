import * as written from "./written/secondNames";

/**
 * What remove_item answers when the removal could not take away Claude Code's settings file that the install created,
 * nor the second name it gave the file on the way (a home without renameat2's flags, a disk that answers EIO).
 */
export const removalSecondNameStays: string = written.removalSecondNameStays;
