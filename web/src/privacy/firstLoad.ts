import { earlyLoad } from "../lib/earlyLoad";
import type { PeopleCommands } from "../site/people";

/** The account's privacy settings, asked when Settings is chosen and taken by the section when it mounts. */
export const earlyPeopleSettings = earlyLoad((people: PeopleCommands) => people.settings());
