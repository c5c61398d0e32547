import { earlyLoad } from "../lib/earlyLoad";
import type { PeopleCommands } from "../site/people";
import type { PeopleRequest } from "../navigation/peopleChannel";

export const earlyIncoming = earlyLoad((people: PeopleCommands) => people.connections("in", null));
export const earlyPublishers = earlyLoad((people: PeopleCommands) => people.search(""));
export const earlyInbox = earlyLoad((people: PeopleCommands) => people.inbox(false, null));

/**
 * Sends the first requests of the People or Messages screen as it is chosen, signed in, for the screen the
 * pending request will show: a request that opens a profile, another People tab or the requests box makes
 * that screen ask for something else, and a request nobody takes at once would later show an old answer.
 */
export function startPeopleLoads(subTab: "people" | "messages", people: PeopleCommands, request: PeopleRequest | null): void {
  if (subTab === "messages") {
    if (request?.kind !== "messages" || request.box === "inbox") earlyInbox.start(people);
    return;
  }
  earlyIncoming.start(people);
  const finding = request?.kind !== "profile" && (request?.kind !== "people" || request.tab === "find");
  if (finding) earlyPublishers.start(people);
}
