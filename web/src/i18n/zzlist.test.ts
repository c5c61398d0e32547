import { cppLiterals } from "./cppLiterals";
const files = import.meta.glob("../../../src/**/*.{cpp,h}", { query: "?raw", import: "default", eager: true }) as Record<string, string>;
const TURKISH = /[çğıöşüÇĞİÖŞÜ]/;
const CALL = /(?:\bfail|failure_text|\bprogress)\s*\((?:[^()]*,)?\s*(?:fmt::format\s*\()?\s*$|\bevidence\s*=\s*$|constexpr\b[^;{}()]*=\s*$/;
it("lists", () => {
  const out: string[] = [];
  for (const [file, source] of Object.entries(files)) for (const l of cppLiterals(source)) {
    if (TURKISH.test(l.text) || (CALL.test(l.before) && / /.test(l.text) && /[a-z]/i.test(l.text))) out.push(`${file.slice(9)}\t${TURKISH.test(l.text)?"T":"c"}\t${JSON.stringify(l.text)}\t${l.after}\t${l.before.slice(-30)}`);
  }
  console.log(out.join("\n"));
});
