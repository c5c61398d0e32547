import { siteTime } from "../account/dashboard";
import { bilingual } from "../i18n/language";
import { isBlankDraft, isPaid, type Draft } from "./draft";
import { parseRepo } from "./rules";

export type Submission = { repo: string; note?: string; agents?: string[]; status?: string; at?: number };

export type Product = {
  id: string;
  title: string;
  summary?: string;
  agents?: string[];
  price?: number;
  status?: string;
  note?: string | null;
  updatedAt?: number;
  sales?: number;
  sales30?: number;
  earned?: number;
};

export type Published = { submissions: Submission[]; products: Product[] };

export type RowStatus = "draft" | "review" | "live" | "changes";

export type Row = {
  key: string;
  title: string;
  status: RowStatus;
  action: "continue" | "fix" | "view";
  at: number;
  kind: "free" | "paid";
  draftId?: string;
  repo?: string;
  submission?: Submission;
  product?: Product;
};

/** The published lists as the site answers them; anything malformed reads as empty. */
export function readPublished(value: unknown): Published {
  const record = (value ?? {}) as { submissions?: unknown; products?: unknown };
  const list = <T>(items: unknown, valid: (item: Record<string, unknown>) => boolean): T[] =>
    Array.isArray(items) ? (items.filter((item) => item !== null && typeof item === "object" && valid(item as Record<string, unknown>)) as T[]) : [];
  return {
    submissions: list<Submission>(record.submissions, (item) => typeof item.repo === "string"),
    products: list<Product>(record.products, (item) => typeof item.id === "string"),
  };
}

export function siteStatus(status: string | undefined): RowStatus {
  if (status === "live") return "live";
  if (status === "rejected") return "changes";
  return "review";
}

export const untitled = () => bilingual("Untitled skill", "Adsız skill");

/** The rows of "Your skills": drafts with what the site says of them, then what no draft claims; changes first, newest first. */
export function skillRows(drafts: readonly Draft[], published: Published): Row[] {
  const claimedRepos = new Set<string>();
  const claimedProducts = new Set<string>();
  const rows: Row[] = [];
  for (const draft of drafts) {
    if (isBlankDraft(draft)) continue;
    const paid = isPaid(draft);
    const product = paid && draft.productId ? published.products.find((item) => item.id === draft.productId) : undefined;
    const repo = parseRepo(draft.repo);
    const submission =
      !paid && draft.submittedAt !== null && repo ? published.submissions.find((item) => item.repo.toLowerCase() === repo) : undefined;
    if (product) claimedProducts.add(product.id);
    if (submission) claimedRepos.add(submission.repo.toLowerCase());
    const reported = product?.status ?? submission?.status;
    let status: RowStatus;
    if (draft.submittedAt === null) status = "draft";
    else if (reported === undefined) status = draft.updatedAt > draft.submittedAt ? "draft" : "review";
    else status = siteStatus(reported);
    rows.push({
      key: `d:${draft.id}`,
      title: draft.title.trim() || untitled(),
      status,
      action: status === "draft" ? "continue" : status === "changes" ? "fix" : "view",
      at: draft.updatedAt,
      kind: paid ? "paid" : "free",
      draftId: draft.id,
      repo: repo ?? undefined,
      submission,
      product,
    });
  }
  for (const submission of published.submissions) {
    if (claimedRepos.has(submission.repo.toLowerCase())) continue;
    const status = siteStatus(submission.status);
    rows.push({
      key: `s:${submission.repo}`,
      title: submission.repo.split("/").pop() || submission.repo,
      status,
      action: status === "changes" ? "fix" : "view",
      at: siteTime(submission.at) ?? 0,
      kind: "free",
      repo: submission.repo,
      submission,
    });
  }
  for (const product of published.products) {
    if (claimedProducts.has(product.id)) continue;
    const status = siteStatus(product.status);
    rows.push({
      key: `p:${product.id}`,
      title: product.title || untitled(),
      status,
      action: status === "changes" ? "fix" : "view",
      at: siteTime(product.updatedAt) ?? 0,
      kind: "paid",
      product,
    });
  }
  return rows.sort((a, b) => Number(b.status === "changes") - Number(a.status === "changes") || b.at - a.at);
}
