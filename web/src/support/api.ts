import type { SiteCall } from "../site/call";
import type { NewTicket } from "./checks";

/** A time of the desk: milliseconds since the epoch as the site wrote it, 0 when it wrote none. */
export type DeskTime = number;

export type TicketSummary = { id: string; no: string; kind: string; subject: string; status: string; unread: boolean; updatedAt: DeskTime };
export type FiledReport = { target: string; reason: string; status: string; at: DeskTime };
export type Desk = { tickets: TicketSummary[]; reports: FiledReport[] };
export type ThreadMessage = { id: number; staff: boolean; body: string; event: string | null; at: DeskTime };
export type Thread = {
  ticket: { id: string; no: string; kind: string; subject: string; status: string; shareable: boolean; openedAt: DeskTime; updatedAt: DeskTime };
  messages: ThreadMessage[];
  topic: { id: string; community: string | null; votes: number; replies: number } | null;
};

/** The support and badge commands over the one site call. */
export function supportCommands(call: SiteCall) {
  return {
    desk: async (): Promise<Desk> => {
      const desk = await call<Partial<Desk>>("site_support_desk");
      return { tickets: desk?.tickets ?? [], reports: desk?.reports ?? [] };
    },
    ticket: (id: string) => call<Thread>("site_ticket", { id }),
    create: (ticket: NewTicket) => call<{ id: string; no: string }>("site_ticket_create", { ticket }),
    reply: (id: string, body: string) => call<unknown>("site_ticket_reply", { id, body }).then(() => undefined),
    close: (id: string) => call<unknown>("site_ticket_close", { id }).then(() => undefined),
    allowPublic: (id: string) => call<unknown>("site_ticket_allow_public", { id }).then(() => undefined),
  };
}

export type SupportCommands = ReturnType<typeof supportCommands>;

export function deskIsEmpty(desk: Desk): boolean {
  return desk.tickets.length === 0 && desk.reports.length === 0;
}
