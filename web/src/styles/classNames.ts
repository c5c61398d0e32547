// Reads class names out of component sources and style sheets as text, so a test can tell which
// classes a component sets that no style sheet draws.

/** The end of the `{ … }` expression that opens at `start`, skipping braces inside string literals. */
function closingBrace(source: string, start: number): number {
  let depth = 0;
  let quote: string | null = null;
  for (let index = start; index < source.length; index += 1) {
    const char = source[index];
    if (quote) {
      if (char === "\\") index += 1;
      else if (char === quote) quote = null;
      else if (quote === "`" && char === "$" && source[index + 1] === "{") {
        const end = closingBrace(source, index + 1);
        index = end;
      }
      continue;
    }
    if (char === '"' || char === "'" || char === "`") quote = char;
    else if (char === "{") depth += 1;
    else if (char === "}") {
      depth -= 1;
      if (depth === 0) return index;
    }
  }
  return source.length;
}

const CLASS_TOKEN = /^-?[a-z_][a-z0-9_-]*$/i;

/** The whole class names of one string literal; a token that touches an interpolation is dynamic. */
function tokens(text: string): string[] {
  return text
    .replace(/\S*\$\{[^}]*\}\S*/g, " ")
    .split(/\s+/)
    .filter((token) => CLASS_TOKEN.test(token));
}

/** The string literals of an expression that can become part of a class, not those it compares with. */
function literals(expression: string): string[] {
  const found: string[] = [];
  const pattern = /(===|!==|==|!=|case)?\s*(["'`])((?:\\.|(?!\2)[^\\])*)\2/g;
  for (const match of expression.matchAll(pattern)) {
    if (!match[1]) found.push(match[3]);
  }
  return found;
}

/** Every static class name set by a `className` in a component source. */
export function classNamesInComponent(source: string): string[] {
  const names: string[] = [];
  for (const match of source.matchAll(/className=(["{])/g)) {
    const start = match.index + "className=".length;
    if (match[1] === '"') {
      const end = source.indexOf('"', start + 1);
      names.push(...tokens(source.slice(start + 1, end)));
    } else {
      const end = closingBrace(source, start);
      for (const literal of literals(source.slice(start + 1, end))) names.push(...tokens(literal));
    }
  }
  return names;
}

/** Every class that a selector of a style sheet names. */
export function classNamesInStyleSheet(css: string): Set<string> {
  const withoutComments = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/url\([^)]*\)/g, "");
  const selectors = withoutComments.replace(/\{[^{}]*\}/g, "{}");
  return new Set(Array.from(selectors.matchAll(/\.(-?[a-z_][a-z0-9_-]*)/gi), (match) => match[1]));
}
