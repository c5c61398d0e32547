import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { importCycles, importGraph, sourceFiles } from "./check-import-cycles.mjs";

let folder;
afterEach(() => folder && rmSync(folder, { recursive: true, force: true }));

/** Writes the files into a fresh folder and answers its import cycles, as paths relative to it. */
function cyclesOf(files) {
  folder = mkdtempSync(join(tmpdir(), "import-cycles-"));
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
  const name = (path) => relative(folder, path);
  return importCycles(importGraph(sourceFiles(folder))).map((cycle) => ({
    files: cycle.files.map(name),
    loop: cycle.loop.map(name),
  }));
}

describe("import cycle check", () => {
  it.each([
    ["a type-only import", { "a.ts": 'import type { B } from "./b";', "b.ts": 'import type { A } from "./a";' }],
    ["a re-export", { "a.ts": 'export { b } from "./b";', "b.ts": 'import { a } from "./a";' }],
    ["a lazy import", { "a.ts": 'const b = () => import("./b");', "b.ts": 'import { a } from "./a";' }],
    ["an import spread over lines", { "a.ts": 'import {\n  one,\n  two,\n} from "./b";', "b.ts": 'import "./a";' }],
    ["a folder's index file", { "a.ts": 'import { b } from "./b";', "b/index.tsx": 'import { a } from "../a";' }],
  ])("finds a loop through %s", (_, files) => {
    const [cycle] = cyclesOf(files);
    expect(cycle.files).toHaveLength(2);
    expect(cycle.loop[0]).toBe(cycle.loop.at(-1));
  });

  it("reports each loop once with the shortest way round it", () => {
    const cycles = cyclesOf({
      "screen.tsx": 'import { Step } from "./step";\nimport { Results } from "./results";',
      "step.tsx": 'import { Results } from "./results";',
      "results.tsx": 'import type { Inputs } from "./screen";',
      "types.ts": "export type Inputs = {};",
    });
    expect(cycles).toEqual([
      { files: ["results.tsx", "screen.tsx", "step.tsx"], loop: ["results.tsx", "screen.tsx", "results.tsx"] },
    ]);
  });

  it("accepts a graph without loops and skips packages and assets", () => {
    const cycles = cyclesOf({
      "screen.tsx": 'import { useState } from "react";\nimport "./screen.css";\nimport type { Inputs } from "./types";\nimport { Step } from "./step";',
      "step.tsx": 'import type { Inputs } from "./types";',
      "types.ts": "export type Inputs = {};",
      "screen.css": "",
    });
    expect(cycles).toEqual([]);
  });

  it("finds a file that imports itself", () => {
    expect(cyclesOf({ "a.ts": 'import { a } from "./a";' })).toEqual([{ files: ["a.ts"], loop: ["a.ts", "a.ts"] }]);
  });
});
