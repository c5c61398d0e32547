import { cleanText, codePointLength } from "../lib/cleanText";

export const TICKET_KINDS = ["sorun", "sikayet", "oneri", "hesap"] as const;
export type TicketKind = (typeof TICKET_KINDS)[number];

export const LIMITS = { subject: [3, 120], message: [10, 4000], reply: [1, 4000] } as const;
export const MAX_OPEN = 5;

export type Problem = "required" | "too-short" | "too-long" | "card" | "format" | "kind";
export type RequestField = "kind" | "subject" | "message" | "transactionId";
export type RequestProblems = Partial<Record<RequestField, Problem>>;

const LONGEST_CARD = 19;
const SHORTEST_CARD = 13;
const TRANSACTION_ID = /^[A-Za-z0-9_-]{3,64}$/;

function passesLuhn(digits: string): boolean {
  let sum = 0;
  for (let i = 0; i < digits.length; i += 1) {
    let value = Number(digits[digits.length - 1 - i]);
    if (i % 2 === 1) {
      value *= 2;
      if (value > 9) value -= 9;
    }
    sum += value;
  }
  return sum % 10 === 0;
}

/**
 * Whether the text holds a card number: a run of 13 to 19 digits, single spaces or hyphens allowed
 * between them, that passes the Luhn check. Longer runs are read 19 digits at a time, as the host does.
 */
export function holdsCardNumber(text: string): boolean {
  for (const run of text.match(/\d(?:[ -]?\d)*/g) ?? []) {
    const digits = run.replace(/\D/g, "");
    for (let at = 0; at < digits.length; at += LONGEST_CARD) {
      const chunk = digits.slice(at, at + LONGEST_CARD);
      if (chunk.length >= SHORTEST_CARD && passesLuhn(chunk)) return true;
    }
  }
  return false;
}

function lengthProblem(cleaned: string, [min, max]: readonly [number, number]): Problem | undefined {
  const length = codePointLength(cleaned);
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

/** The problems of a new request, or the payload to send when there are none. */
export function checkRequest(draft: RequestDraft): { problems: RequestProblems; ticket: NewTicket | null } {
  const problems: RequestProblems = {};
  const kind = (TICKET_KINDS as readonly string[]).includes(draft.kind) ? (draft.kind as TicketKind) : null;
  if (!kind) problems.kind = "kind";
  const subject = cleanText(draft.subject);
  const body = cleanText(draft.message);
  const subjectProblem = textProblem(subject, LIMITS.subject);
  if (subjectProblem) problems.subject = subjectProblem;
  const messageProblem = textProblem(body, LIMITS.message);
  if (messageProblem) problems.message = messageProblem;
  const transactionId = kind === "hesap" ? draft.transactionId.trim() : "";
  if (transactionId) {
    if (holdsCardNumber(transactionId)) problems.transactionId = "card";
    else if (!TRANSACTION_ID.test(transactionId)) problems.transactionId = "format";
  }
  if (!kind || Object.keys(problems).length > 0) return { problems, ticket: null };
  return {
    problems,
    ticket: { kind, subject, body, transactionId: transactionId || null, shareable: kind === "oneri" && draft.shareable },
  };
}

/** The problem of a reply, or the cleaned text to send. */
export function checkReply(text: string): { problem: Problem | null; body: string } {
  const body = cleanText(text);
  const length = codePointLength(body);
  if (length === 0) return { problem: "required", body };
  if (length > LIMITS.reply[1]) return { problem: "too-long", body };
  return { problem: holdsCardNumber(body) ? "card" : null, body };
}

export const TRANSACTION_BODY = /^İşlem kimliği: ([A-Za-z0-9_-]{3,64})$/;
