import { readFrontMatter } from "../lib/frontMatter";

/** What the header of a SKILL.md is written from. */
export type HeaderFields = { slug: string; summary: string; category: string; tags: readonly string[]; agents: readonly string[] };

const BLOCK = /^---\r?\n(?:([\s\S]*?)\r?\n)?---[ \t]*(?:\r?\n|$)/;
const TOP_KEY = /^([A-Za-z][A-Za-z0-9_-]*):/;
const REWRITTEN = new Set(["name", "description", "metadata"]);

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();
const dropLeadingLineEnds = (text: string) => text.replace(/^(?:\r?\n)+/, "");

/** The header lines for a draft, with the kept lines of an earlier header in their place. */
export function headerLines(fields: HeaderFields, kept: readonly string[] = []): string[] {
  const lines = ["---", `name: ${fields.slug || "my-skill"}`, `description: ${JSON.stringify(collapse(fields.summary))}`, ...kept];
  lines.push("metadata:", `  category: ${fields.category}`);
  if (fields.tags.length > 0) lines.push(`  tags: ${JSON.stringify(fields.tags.join(", "))}`);
  if (fields.agents.length > 0) lines.push(`  agents: ${JSON.stringify(fields.agents.join(", "))}`);
  lines.push("---");
  return lines;
}

/** The header block at the very start of a file: its inner lines and where the block ends. */
export function findHeader(text: string): { inner: string; end: number } | null {
  const match = BLOCK.exec(text);
  return match ? { inner: match[1] ?? "", end: match[0].length } : null;
}

/** The body of a file: what follows its header, without leading line ends. */
export function bodyOf(text: string): string {
  const header = findHeader(text);
  return dropLeadingLineEnds(header ? text.slice(header.end) : text);
}

/** Lines of a header that belong to keys other than name, description and metadata, in order. */
function keptLines(inner: string): string[] {
  const kept: string[] = [];
  let keeping = false;
  for (const line of inner.split(/\r?\n/)) {
    const key = TOP_KEY.exec(line);
    if (key) keeping = !REWRITTEN.has(key[1]);
    if (keeping) kept.push(line);
  }
  return kept;
}

/**
 * Writes the header afresh from the draft, line by line, keeping every line of other keys (license and
 * the like) untouched; the body follows after an empty line.
 */
export function rebuildHeader(text: string, fields: HeaderFields): string {
  const header = findHeader(text);
  const kept = header ? keptLines(header.inner) : [];
  const body = dropLeadingLineEnds(header ? text.slice(header.end) : text);
  return `${headerLines(fields, kept).join("\n")}\n\n${body}`;
}

/** Puts a new body under the existing header, which stays as it is; a file without one gets a fresh header. */
export function replaceBody(text: string, body: string, fields: HeaderFields): string {
  const header = findHeader(text);
  if (!header) return `${headerLines(fields).join("\n")}\n\n${body}`;
  const head = text.slice(0, header.end);
  return `${head.endsWith("\n") ? head : `${head}\n`}\n${body}`;
}

/** Resolves JSON escapes of a description when they form a valid JSON string. */
function unescapeJson(value: string): string {
  try {
    const parsed: unknown = JSON.parse(`"${value}"`);
    return typeof parsed === "string" ? parsed : value;
  } catch {
    return value;
  }
}

/** The name and description a header gives, as the checks read them. */
export function headerNameAndDescription(text: string): { name: string; description: string } {
  const { meta } = readFrontMatter(text);
  const value = (key: string) => meta.find(([name]) => name === key)?.[1] ?? "";
  return { name: value("name").trim(), description: unescapeJson(value("description").trim()) };
}

const PAIR = /^([A-Za-z][A-Za-z0-9_-]*):[ \t]*(.*)$/;
const INDENTED_PAIR = /^[ \t]+([A-Za-z][A-Za-z0-9_-]*):[ \t]*(.*)$/;

function unquote(value: string): string {
  const trimmed = value.trim();
  if (trimmed.length >= 2 && (trimmed[0] === '"' || trimmed[0] === "'") && trimmed.at(-1) === trimmed[0]) {
    const inner = trimmed.slice(1, -1);
    return trimmed[0] === '"' ? unescapeJson(inner) : inner;
  }
  return trimmed;
}

/** A list value: separated by commas, optionally in brackets, items unquoted. */
export function listValue(value: string): string[] {
  const text = unquote(value).replace(/^\[|\]$/g, "");
  return text
    .split(",")
    .map((item) => unquote(item))
    .filter((item) => item !== "");
}

/** Name, description and the metadata's category, tags and agents of an imported SKILL.md. */
export function importedHeader(text: string): { name: string; description: string; category: string; tags: string[]; agents: string[] } {
  const { name, description } = headerNameAndDescription(text);
  const header = findHeader(text.replace(/\r\n/g, "\n"));
  const metadata: Record<string, string> = {};
  let inMetadata = false;
  for (const line of header ? header.inner.split("\n") : []) {
    const top = PAIR.exec(line);
    if (top) {
      inMetadata = top[1] === "metadata";
      continue;
    }
    const nested = INDENTED_PAIR.exec(line);
    if (inMetadata && nested) metadata[nested[1]] = nested[2];
  }
  return {
    name,
    description,
    category: unquote(metadata.category ?? ""),
    tags: listValue(metadata.tags ?? ""),
    agents: listValue(metadata.agents ?? ""),
  };
}
