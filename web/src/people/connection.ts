import { bilingual } from "../i18n/language";
import type { ConnectionAction, ConnectionState } from "../site/people";

export type ConnectionChoice = { action: ConnectionAction; label: string; confirm?: boolean };

/** The actions offered towards a person in a state; "Connect" only when the person takes requests. */
export function connectionActions(state: ConnectionState, takesRequests: boolean): ConnectionChoice[] {
  switch (state) {
    case "none":
      return takesRequests ? [{ action: "request", label: bilingual("Connect", "Bağlan") }] : [];
    case "out":
      return [{ action: "cancel", label: bilingual("Withdraw request", "İsteği geri çek") }];
    case "in":
      return [
        { action: "accept", label: bilingual("Accept", "Kabul et") },
        { action: "decline", label: bilingual("Decline", "Reddet") },
      ];
    case "on":
      return [{ action: "remove", label: bilingual("Remove connection", "Bağlantıyı kaldır"), confirm: true }];
  }
}

/** The words for a state, or null for "none". */
export function connectionLabel(state: ConnectionState): string | null {
  switch (state) {
    case "out":
      return bilingual("Request sent", "İstek gönderildi");
    case "in":
      return bilingual("Wants to connect with you", "Seninle bağlantı kurmak istiyor");
    case "on":
      return bilingual("Connected", "Bağlantın");
    default:
      return null;
  }
}

/** The state shown while an action runs, until the site's answer replaces it. */
export function stateDuring(state: ConnectionState, action: ConnectionAction): ConnectionState {
  if (action === "request") return state === "in" || state === "on" ? "on" : "out";
  if (action === "accept" && state === "in") return "on";
  if (action === "decline" && state === "in") return "none";
  if (action === "cancel" && state === "out") return "none";
  if (action === "remove" && state === "on") return "none";
  return state;
}

/** Whether an action ends a row of a request or connection list. */
export function endsRow(list: "on" | "in" | "out", action: ConnectionAction): boolean {
  return (list === "in" && (action === "accept" || action === "decline")) || (list === "out" && action === "cancel") || (list === "on" && action === "remove");
}
