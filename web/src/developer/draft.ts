import { KNOWN_AGENT_IDS } from "../desktop/agents";
import { bilingual, LanguageStore } from "../i18n/language";
import { DEFAULT_CATEGORY, isDraftCategory } from "./categories";
import { LIMITS, slugFromTitle } from "./rules";
import { bodyOf, rebuildHeader, type HeaderFields } from "./skillFile";
import { DEFAULT_HEADING, isExampleBody, templateBody } from "./templates";

export type DraftFile = { id: string; path: string; content: string };

export type Draft = {
  id: string;
  title: string;
  slug: string;
  slugEdited: boolean;
  summary: string;
  category: string;
  tags: string[];
  agents: string[];
  skill: string;
  files: DraftFile[];
  pricing: "free" | "paid";
  price: number;
  repo: string;
  note: string;
  createdAt: number;
  updatedAt: number;
  submittedAt: number | null;
  source: "write" | "github";
  productId: string | null;
};

/** A new random id: a UUID where the page has a source of them, else time and random base-36 characters. */
export function newId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const random = Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36)).join("");
  return `${Date.now().toString(36)}-${random}`;
}

export function headerFields(draft: Pick<Draft, "slug" | "summary" | "category" | "tags" | "agents">): HeaderFields {
  return { slug: draft.slug, summary: draft.summary, category: draft.category, tags: draft.tags, agents: draft.agents };
}

export function createDraft(source: Draft["source"], now = Date.now()): Draft {
  const draft: Draft = {
    id: newId(),
    title: "",
    slug: "",
    slugEdited: false,
    summary: "",
    category: DEFAULT_CATEGORY,
    tags: [],
    agents: [...KNOWN_AGENT_IDS],
    skill: "",
    files: [],
    pricing: "free",
    price: LIMITS.priceDefault,
    repo: "",
    note: "",
    createdAt: now,
    updatedAt: now,
    submittedAt: null,
    source,
    productId: null,
  };
  draft.skill = rebuildHeader(templateBody("steps", LanguageStore.language(), ""), headerFields(draft));
  return draft;
}

const text = (value: unknown, max: number): string => (typeof value === "string" ? value.slice(0, max) : "");
const finiteOr = (value: unknown, fallback: number): number =>
  typeof value === "number" && Number.isFinite(value) ? value : fallback;

function readFiles(value: unknown): DraftFile[] {
  if (!Array.isArray(value)) return [];
  const files: DraftFile[] = [];
  for (const record of value.slice(0, 60)) {
    if (record === null || typeof record !== "object") continue;
    const file = record as Record<string, unknown>;
    const id = typeof file.id === "string" && file.id !== "" && file.id.length <= 80 ? file.id : newId();
    files.push({ id, path: text(file.path, 400), content: text(file.content, 200_000) });
  }
  return files;
}

/** One stored record read within its limits; a record without an id is dropped, other fields repaired. */
export function readDraft(value: unknown, now = Date.now()): Draft | null {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.id !== "string" || record.id === "") return null;
  const category = typeof record.category === "string" && isDraftCategory(record.category) ? record.category : DEFAULT_CATEGORY;
  const known = new Set(KNOWN_AGENT_IDS);
  return {
    id: record.id,
    title: text(record.title, 200),
    slug: text(record.slug, 80),
    slugEdited: record.slugEdited === true,
    summary: text(record.summary, 1000),
    category,
    tags: Array.isArray(record.tags) ? record.tags.filter((tag): tag is string => typeof tag === "string").slice(0, 8) : [],
    agents: Array.isArray(record.agents) ? record.agents.filter((id): id is string => typeof id === "string" && known.has(id)) : [],
    skill: text(record.skill, 200_000),
    files: readFiles(record.files),
    pricing: record.pricing === "paid" ? "paid" : "free",
    price: typeof record.price === "number" ? record.price : LIMITS.priceDefault,
    repo: text(record.repo, 300),
    note: text(record.note, 600),
    createdAt: finiteOr(record.createdAt, now),
    updatedAt: finiteOr(record.updatedAt, now),
    submittedAt: typeof record.submittedAt === "number" && Number.isFinite(record.submittedAt) ? record.submittedAt : null,
    source: record.source === "github" ? "github" : "write",
    productId: typeof record.productId === "string" ? record.productId.slice(0, 120) : null,
  };
}

const DEFAULT_HEADINGS = [DEFAULT_HEADING.en, DEFAULT_HEADING.tr];

/** Rewrites the body's first "# " heading to a new title when it still shows the old title or the default. */
function retitleBody(skill: string, oldTitle: string, newTitle: string): string {
  const bodyStart = skill.length - bodyOf(skill).length;
  const heading = /^# (.*)$/m.exec(skill.slice(bodyStart));
  if (!heading) return skill;
  const current = heading[1].replace(/\r$/, "");
  if (current !== oldTitle && current !== oldTitle.trim() && !DEFAULT_HEADINGS.includes(current)) return skill;
  const start = bodyStart + heading.index;
  const replacement = `# ${newTitle.trim() || bilingual(DEFAULT_HEADING.en, DEFAULT_HEADING.tr)}${heading[1].endsWith("\r") ? "\r" : ""}`;
  return skill.slice(0, start) + replacement + skill.slice(start + heading[0].length);
}

/** Merges a change into a draft; a new title carries the slug and the body's heading along. */
export function updateDraft(draft: Draft, patch: Partial<Draft>, rebuild: boolean, now = Date.now()): Draft {
  const next: Draft = { ...draft, ...patch, updatedAt: now };
  if (patch.title !== undefined && patch.title !== draft.title) {
    if (!next.slugEdited) next.slug = slugFromTitle(next.title);
    next.skill = retitleBody(next.skill, draft.title, next.title);
  }
  if (rebuild) next.skill = rebuildHeader(next.skill, headerFields(next));
  return next;
}

/** A copy under a new id, never submitted, titled as a copy. */
export function duplicateDraft(draft: Draft, now = Date.now()): Draft {
  const title = draft.title ? bilingual(`${draft.title} copy`, `${draft.title} kopya`).slice(0, LIMITS.titleMax) : "";
  const copy: Draft = {
    ...draft,
    id: newId(),
    files: draft.files.map((file) => ({ ...file, id: newId() })),
    tags: [...draft.tags],
    agents: [...draft.agents],
    title,
    slug: draft.slugEdited ? draft.slug : slugFromTitle(title),
    createdAt: now,
    updatedAt: now,
    submittedAt: null,
    productId: null,
  };
  copy.skill = rebuildHeader(copy.skill, headerFields(copy));
  return copy;
}

/** Nothing typed in: such a draft is not kept when the portal closes. */
export function isBlankDraft(draft: Draft): boolean {
  if (draft.title || draft.summary || draft.repo || draft.files.length > 0 || draft.note || draft.submittedAt !== null) return false;
  const body = bodyOf(draft.skill);
  return body.trim() === "" || isExampleBody(body, "");
}

/** The draft's paid state as publishing sees it: a GitHub draft is always free. */
export function isPaid(draft: Draft): boolean {
  return draft.source === "write" && draft.pricing === "paid";
}
