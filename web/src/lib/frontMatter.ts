export type FrontMatter = { meta: [string, string][]; body: string };

const PAIR = /^([A-Za-z][A-Za-z0-9_-]*):[ \t]*(.*)$/;
const BLOCK_INDICATOR = /^[>|][-+]?$/;

function unquote(value: string): string {
  if (value.length >= 2 && (value[0] === '"' || value[0] === "'") && value.at(-1) === value[0]) return value.slice(1, -1);
  return value;
}

/** Splits a SKILL.md-style text into its front-matter pairs (in file order) and its body. */
export function readFrontMatter(text: string): FrontMatter {
  const normalized = text.replace(/\r\n/g, "\n");
  const match = /^---\n([\s\S]*?\n)?---[ \t]*(?:\n|$)/.exec(normalized);
  if (!match) return { meta: [], body: text };
  const meta: [string, string][] = [];
  for (const line of (match[1] ?? "").split("\n")) {
    const pair = PAIR.exec(line);
    if (pair) {
      const value = pair[2].trim();
      meta.push([pair[1], BLOCK_INDICATOR.test(value) ? "" : unquote(value)]);
    } else if (/^\s/.test(line) && line.trim() && meta.length > 0) {
      const last = meta[meta.length - 1];
      last[1] = last[1] ? `${last[1]} ${line.trim()}` : line.trim();
    }
  }
  return { meta, body: normalized.slice(match[0].length).replace(/^\n+/, "") };
}
