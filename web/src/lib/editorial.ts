// The back end carries the same table; both read this one file.
import summaries from "../../../data/editorial-summaries.json";

/** Turkish one-line summaries of skills, keyed by "owner/name" and skill name. */
const EDITORIAL: Readonly<Record<string, Readonly<Record<string, string>>>> = summaries;

export function editorialSummary(repo: string, name: string): string | undefined {
  return Object.hasOwn(EDITORIAL, repo) && Object.hasOwn(EDITORIAL[repo], name) ? EDITORIAL[repo][name] : undefined;
}
