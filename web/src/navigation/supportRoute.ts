/** A request to show the support area, or one ticket in it; a new `seq` asks again. */
export type SupportRoute = { ticket: string | null; seq: number };
