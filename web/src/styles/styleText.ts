// Reads style sheets and component sources as text: the class names components set, the classes
// selectors name, and the layers rules sit in, so tests can hold the styling to its rules.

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

/** The layer order a style sheet declares with `@layer a, b, c;`. */
export function declaredLayers(css: string): string[] {
  const match = /@layer\s+([\w-]+(?:\s*,\s*[\w-]+)+)\s*;/.exec(css);
  return match ? match[1].split(",").map((name) => name.trim()) : [];
}

/** The start of every top-level block of a style sheet that is not a layer from `layers`. */
export function blocksOutsideLayers(css: string, layers: string[]): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const outside: string[] = [];
  let depth = 0;
  let start = 0;
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === ";" && depth === 0) start = index + 1;
    else if (char === "{") {
      if (depth === 0) {
        const head = text.slice(start, index).trim();
        const layer = /^@layer\s+([\w-]+)$/.exec(head);
        if (head !== "@font-face" && !(layer && layers.includes(layer[1]))) outside.push(head);
      }
      depth += 1;
    } else if (char === "}") {
      depth -= 1;
      if (depth === 0) start = index + 1;
    }
  }
  return outside;
}
