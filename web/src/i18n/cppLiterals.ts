/**
 * String literals of a C++ source as the compiler joins them, with the code around each one, so that a
 * test can find the back end's fixed texts without anyone typing them again. Comments are skipped; raw
 * strings, character literals and digit separators are read past without being taken for texts.
 */
export type CppLiteral = {
  text: string;
  /** The code just before the literal (comments removed, spaces collapsed). */
  before: string;
  /** The first character of code after it. */
  after: string;
};

const ESCAPES: Record<string, string> = { n: "\n", t: "\t", r: "\r", "0": "\0", '"': '"', "'": "'", "\\": "\\" };
const CONTEXT = 80;

export function cppLiterals(source: string): CppLiteral[] {
  const literals: CppLiteral[] = [];
  let code = "";
  let joining: { text: string; before: string } | null = null;
  const append = (text: string) => {
    joining = joining ? { text: joining.text + text, before: joining.before } : { text, before: code.slice(-CONTEXT) };
  };
  const close = (after: string) => {
    if (joining) literals.push({ ...joining, after });
    joining = null;
  };
  let i = 0;
  while (i < source.length) {
    const c = source[i];
    if (source.startsWith("//", i)) {
      i = source.indexOf("\n", i);
      if (i < 0) break;
      continue;
    }
    if (source.startsWith("/*", i)) {
      const end = source.indexOf("*/", i + 2);
      i = end < 0 ? source.length : end + 2;
      continue;
    }
    const raw = /^R"([^(\s]*)\(/.exec(source.slice(i, i + 20));
    if (raw) {
      const end = source.indexOf(`)${raw[1]}"`, i + raw[0].length);
      const stop = end < 0 ? source.length : end;
      const text = source.slice(i + raw[0].length, stop);
      append(text);
      i = end < 0 ? source.length : end + raw[1].length + 2;
      continue;
    }
    if (c === '"') {
      let text = "";
      i += 1;
      while (i < source.length && source[i] !== '"') {
        if (source[i] === "\\") {
          text += ESCAPES[source[i + 1]] ?? source[i + 1];
          i += 2;
        } else {
          text += source[i];
          i += 1;
        }
      }
      i += 1;
      append(text);
      continue;
    }
    if (c === "'" && !/[0-9a-fA-F]/.test(source[i - 1] ?? "")) {
      i += 1;
      while (i < source.length && source[i] !== "'") i += source[i] === "\\" ? 2 : 1;
      i += 1;
      code += "'c'";
      continue;
    }
    if (/\s/.test(c)) {
      if (!code.endsWith(" ")) code += " ";
      i += 1;
      continue;
    }
    close(c);
    code += c;
    i += 1;
  }
  close("");
  return literals;
}
