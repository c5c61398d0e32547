import { cleanText, utf16Length } from "../lib/cleanText";
import { holdsCardNumber } from "./cardNumber";

export const TICKET_KINDS = ["sorun", "sikayet", "oneri", "hesap"] as const;
export type TicketKind = (typeof TICKET_KINDS)[number];

export const LIMITS = { subject: [3, 120], message: [10, 4000], reply: [1, 4000] } as const;
export const MAX_OPEN = 5;

export type Problem = "required" | "too-short" | "too-long" | "card" | "format" | "kind";
export type RequestField = "kind" | "subject" | "message" | "transactionId";
export type RequestProblems = Partial<Record<RequestField, Problem>>;

const TRANSACTION_ID = /^[A-Za-z0-9_-]{3,64}$/;
const TRANSACTION_ID_BYTES = [3, 64] as const;
const utf8 = new TextEncoder();

/** Whether the text has the length of a transaction id in UTF-8 bytes, as the host measures it. */
function hasTransactionIdLength(text: string): boolean {
  const [min, max] = TRANSACTION_ID_BYTES;
  // Every UTF-16 unit takes at least one byte, so a longer text is not encoded to be measured.
  if (text.length > max) return false;
  const bytes = utf8.encode(text).length;
  return bytes >= min && bytes <= max;
}

function lengthProblem(cleaned: string, [min, max]: readonly [number, number]): Problem | undefined {
  const length = utf16Length(cleaned);
  if (length === 0) return "required";
  if (length < min) return "too-short";
  if (length > max) return "too-long";
  return undefined;
}

function textProblem(cleaned: string, limits: readonly [number, number]): Problem | undefined {
  return lengthProblem(cleaned, limits) ?? (holdsCardNumber(cleaned) ? "card" : undefined);
}

export type RequestDraft = { kind: string; subject: string; message: string; transactionId: string; shareable: boolean };
export type NewTicket = { kind: TicketKind; subject: string; body: string; transactionId: string | null; shareable: boolean };

function kindOf(draft: RequestDraft): TicketKind | null {
  return (TICKET_KINDS as readonly string[]).includes(draft.kind) ? (draft.kind as TicketKind) : null;
}

/** The transaction id as it is sent: asked for account requests only. */
function transactionIdOf(draft: RequestDraft): string {
  return kindOf(draft) === "hesap" ? draft.transactionId.trim() : "";
}

/** The problem of one field of a new request, or none: a form checks the field a key changed without the others. */
export function requestProblem(field: RequestField, draft: RequestDraft): Problem | undefined {
  switch (field) {
    case "kind":
      return kindOf(draft) ? undefined : "kind";
    case "subject":
      return textProblem(cleanText(draft.subject), LIMITS.subject);
    case "message":
      return textProblem(cleanText(draft.message), LIMITS.message);
    case "transactionId": {
      const transactionId = transactionIdOf(draft);
      if (!transactionId) return undefined;
      // The id is the one text that reaches the card test without a length bound of its own: one that
      // cannot be an id is refused as such first.
      if (hasTransactionIdLength(transactionId) && holdsCardNumber(transactionId)) return "card";
      return TRANSACTION_ID.test(transactionId) ? undefined : "format";
    }
  }
}

/** The fields of a new request, in the form's order. */
export const REQUEST_FIELDS: readonly RequestField[] = ["kind", "subject", "message", "transactionId"];

/** The problems of a new request, or the payload to send when there are none. */
export function checkRequest(draft: RequestDraft): { problems: RequestProblems; ticket: NewTicket | null } {
  const problems: RequestProblems = {};
  for (const field of REQUEST_FIELDS) {
    const problem = requestProblem(field, draft);
    if (problem) problems[field] = problem;
  }
  const kind = kindOf(draft);
  if (!kind || Object.keys(problems).length > 0) return { problems, ticket: null };
  const transactionId = transactionIdOf(draft);
  return {
    problems,
    ticket: {
      kind,
      subject: cleanText(draft.subject),
      body: cleanText(draft.message),
      transactionId: transactionId || null,
      shareable: kind === "oneri" && draft.shareable,
    },
  };
}

/** The problem of a reply, or the cleaned text to send. */
export function checkReply(text: string): { problem: Problem | null; body: string } {
  const body = cleanText(text);
  const length = utf16Length(body);
  if (length === 0) return { problem: "required", body };
  if (length > LIMITS.reply[1]) return { problem: "too-long", body };
  return { problem: holdsCardNumber(body) ? "card" : null, body };
}

export const TRANSACTION_BODY = /^İşlem kimliği: ([A-Za-z0-9_-]{3,64})$/;
