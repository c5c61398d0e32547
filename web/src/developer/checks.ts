import { isPaid, type Draft } from "./draft";
import { byteSize, isValidSlug, LIMITS, parseRepo, pathMessage, validPrice } from "./rules";
import { scanSecrets, type SecretFinding } from "./secrets";
import { bodyOf, headerNameAndDescription } from "./skillFile";

export type CheckId = "title" | "slug" | "summary" | "agents" | "frontmatter" | "body" | "files" | "secrets" | "price" | "repo";

/** Why the files check fails, first reason first. */
export type FilesFault =
  | { kind: "bad-path"; path: string }
  | { kind: "twice"; path: string }
  | { kind: "too-big"; path: string }
  | { kind: "too-many"; over: number }
  | { kind: "total"; bytes: number };

export type Checks = {
  failing: Set<CheckId>;
  filesFault: FilesFault | null;
  findings: SecretFinding[];
  totalBytes: number;
};

/** Every file of a draft as it is sent, SKILL.md first. */
export function draftFiles(draft: Draft): { path: string; content: string }[] {
  return [{ path: "SKILL.md", content: draft.skill }, ...draft.files.map((file) => ({ path: file.path.trim(), content: file.content }))];
}

function filesFault(files: { path: string; content: string }[], totalBytes: number): FilesFault | null {
  const extra = files.slice(1);
  const bad = extra.find((file) => pathMessage(file.path) !== null);
  if (bad) return { kind: "bad-path", path: bad.path };
  const seen = new Set<string>();
  for (const file of extra) {
    if (seen.has(file.path)) return { kind: "twice", path: file.path };
    seen.add(file.path);
  }
  const big = files.find((file) => byteSize(file.content) > LIMITS.fileBytes);
  if (big) return { kind: "too-big", path: big.path };
  if (files.length > LIMITS.filesMax) return { kind: "too-many", over: files.length - LIMITS.filesMax };
  if (totalBytes > LIMITS.totalBytes) return { kind: "total", bytes: totalBytes };
  return null;
}

const trimmedLength = (text: string) => text.trim().length;

/** The checklist that decides whether a draft can be published. */
export function checkDraft(draft: Draft): Checks {
  const failing = new Set<CheckId>();
  const title = trimmedLength(draft.title);
  if (title < LIMITS.titleMin || title > LIMITS.titleMax) failing.add("title");
  if (!isValidSlug(draft.slug)) failing.add("slug");
  const summary = trimmedLength(draft.summary);
  if (summary < LIMITS.summaryMin || summary > LIMITS.summaryMax) failing.add("summary");
  if (draft.agents.length === 0) failing.add("agents");
  const header = headerNameAndDescription(draft.skill);
  if (!header.name || !header.description) failing.add("frontmatter");
  if (trimmedLength(bodyOf(draft.skill)) < 40) failing.add("body");
  const files = draftFiles(draft);
  const totalBytes = files.reduce((sum, file) => sum + byteSize(file.content), 0);
  const fault = filesFault(files, totalBytes);
  if (fault) failing.add("files");
  const findings = scanSecrets(files);
  if (findings.length > 0) failing.add("secrets");
  if (isPaid(draft)) {
    if (!validPrice(draft.price)) failing.add("price");
  } else if (parseRepo(draft.repo) === null) failing.add("repo");
  return { failing, filesFault: fault, findings, totalBytes };
}
