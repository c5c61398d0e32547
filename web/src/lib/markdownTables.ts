import type { AlignType, Parent, PhrasingContent, Root, RootContent, Table, TableCell, TableRow } from "mdast";

/*
 * Tables for Markdown whose renderer would show them as text: a paragraph whose source starts with a
 * header row and a delimiter row becomes a table; the lines after the table stay a paragraph.
 */

const DELIMITER = /^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?$/;

/** The cells of a row: bars escaped as "\|" or inside back-ticks do not split. */
export function splitCells(row: string): string[] {
  let text = row.trim();
  if (text.startsWith("|")) text = text.slice(1);
  if (text.endsWith("|") && !text.endsWith("\\|")) text = text.slice(0, -1);
  const cells: string[] = [];
  let cell = "";
  let inCode = false;
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if (char === "\\" && text[i + 1] === "|") {
      cell += "|";
      i++;
    } else if (char === "`") {
      inCode = !inCode;
      cell += char;
    } else if (char === "|" && !inCode) {
      cells.push(cell.trim());
      cell = "";
    } else cell += char;
  }
  cells.push(cell.trim());
  return cells;
}

function alignment(cell: string): AlignType {
  const left = cell.startsWith(":");
  const right = cell.endsWith(":");
  if (left && right) return "center";
  if (right) return "right";
  if (left) return "left";
  return null;
}

function isDelimiter(line: string): boolean {
  if (!line.includes("-") || !DELIMITER.test(line)) return false;
  return line.includes("|") || splitCells(line).length >= 2;
}

function closing(text: string, from: number, marker: string): number {
  for (let i = from; i <= text.length - marker.length; i++) {
    if (text[i] === "\\") {
      i++;
      continue;
    }
    if (text.startsWith(marker, i)) return i;
  }
  return -1;
}

/** Code spans, links, strong and emphasis of a cell's text. */
export function parseInline(text: string): PhrasingContent[] {
  const out: PhrasingContent[] = [];
  let plain = "";
  const flush = () => {
    if (plain) out.push({ type: "text", value: plain });
    plain = "";
  };
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if (char === "\\" && i + 1 < text.length && /[!-/:-@[-`{-~]/.test(text[i + 1])) {
      plain += text[++i];
      continue;
    }
    if (char === "`") {
      const end = text.indexOf("`", i + 1);
      if (end > i) {
        flush();
        out.push({ type: "inlineCode", value: text.slice(i + 1, end) });
        i = end;
        continue;
      }
    }
    if (char === "[") {
      const close = closing(text, i + 1, "]");
      const link = close > i ? /^\(([^\s()]+)\)/.exec(text.slice(close + 1)) : null;
      if (link) {
        flush();
        out.push({ type: "link", url: link[1], children: parseInline(text.slice(i + 1, close)) });
        i = close + link[0].length;
        continue;
      }
    }
    if (char === "*" || char === "_") {
      const marker = text[i + 1] === char ? char + char : char;
      const end = closing(text, i + marker.length + 1, marker);
      if (end > i + marker.length) {
        flush();
        const children = parseInline(text.slice(i + marker.length, end));
        out.push(marker.length === 2 ? { type: "strong", children } : { type: "emphasis", children });
        i = end + marker.length - 1;
        continue;
      }
    }
    plain += char;
  }
  flush();
  return out;
}

/** The table a paragraph's source starts with, and the lines after it; none when it is no table. */
export function tableOf(source: string): { table: Table; rest: string[] } | undefined {
  const lines = source.split("\n").map((line) => line.trim());
  if (lines.length < 2 || !lines[0].includes("|") || !isDelimiter(lines[1])) return undefined;
  const delimiter = splitCells(lines[1]);
  const header = splitCells(lines[0]);
  if (header.length !== delimiter.length) return undefined;
  const row = (cells: string[]): TableRow => ({
    type: "tableRow",
    children: delimiter.map((_, index): TableCell => ({ type: "tableCell", children: parseInline(cells[index] ?? "") })),
  });
  const rows = [row(header)];
  let next = 2;
  while (next < lines.length && lines[next] && lines[next].includes("|")) rows.push(row(splitCells(lines[next++])));
  return { table: { type: "table", align: delimiter.map(alignment), children: rows }, rest: lines.slice(next).filter(Boolean) };
}

function transform(parent: Parent, source: string): void {
  const children: RootContent[] = [];
  for (const child of parent.children as RootContent[]) {
    const start = child.position?.start.offset;
    const end = child.position?.end.offset;
    if (child.type === "paragraph" && start !== undefined && end !== undefined) {
      const text = source.slice(start, end);
      const found = text.includes("|") && text.includes("-") ? tableOf(text) : undefined;
      if (found) {
        children.push(found.table);
        if (found.rest.length) children.push({ type: "paragraph", children: parseInline(found.rest.join(" ")) });
        continue;
      }
    }
    if ("children" in child && child.type !== "paragraph") transform(child as Parent, source);
    children.push(child);
  }
  parent.children = children as Parent["children"];
}

/** The table step as a plugin of the Markdown renderer. */
export function markdownTables() {
  return (tree: Root, file: { value: unknown }) => transform(tree, String(file.value ?? ""));
}
