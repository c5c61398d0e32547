import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { floorFaults, readFloors } from "./check-floors.mjs";

const FLOORS = "# bottom first\nkit\nmodels other\nscreens\nmain.tsx\n";

// A tree that keeps the floors above; each case adds or replaces files.
const KEPT = {
  "kit/text.ts": "export const text = 1;",
  "kit/Button.tsx": 'import { text } from "./text";',
  "models/store.ts": 'import { text } from "../kit/text";',
  "other/store.ts": "export const other = 1;",
  "screens/Screen.tsx": 'import { store } from "../models/store";\nconst lazy = () => import("../other/store");',
  "screens/Screen.test.tsx": 'import { main } from "../main";\nimport { helper } from "../test/helper";',
  "test/helper.ts": 'import { Screen } from "../screens/Screen";',
  "test-setup.ts": 'import "./test/helper";',
  "main.tsx": 'import { Screen } from "./screens/Screen";\nimport "./styles.css";',
  "styles.css": "",
};

let folder;
afterEach(() => folder && rmSync(folder, { recursive: true, force: true }));

/** Writes the files into a fresh folder and answers the faults against the floors. */
function faultsOf(files, floors = FLOORS) {
  folder = mkdtempSync(join(tmpdir(), "floors-"));
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
  return floorFaults(folder, readFloors(floors));
}

describe("floors check", () => {
  it("accepts imports of lower floors, and test code that imports anything", () => {
    expect(faultsOf(KEPT)).toEqual([]);
  });

  it.each([
    ["an import of a higher floor", "kit/text.ts", 'import { store } from "../models/store";', "kit imports models"],
    ["an import of a folder on the same floor", "models/store.ts", 'export { other } from "../other/store";', "models imports other"],
    ["a lazy import of a higher floor", "models/store.ts", '\n\nconst screen = () => import("../screens/Screen");', "models imports screens"],
    ["an import of a root file above", "screens/Screen.tsx", 'import { main } from "../main";', "screens imports main.tsx"],
    ["an import of the test helpers", "screens/Screen.tsx", 'import { helper } from "../test/helper";', "screens imports test"],
  ])("refuses %s, naming the file and line", (_, file, text, what) => {
    const line = text.split("\n").length;
    expect(faultsOf({ ...KEPT, [file]: text })).toEqual([`src/${file}:${line}: ${what}, which is not on a floor below it`]);
  });

  it("refuses a folder or root file on no floor, and a floor naming nothing", () => {
    const faults = faultsOf({ ...KEPT, "extra/thing.ts": "export const thing = 1;", "App.tsx": "" }, FLOORS + "gone\n");
    expect(faults).toEqual([
      "floors.txt: gone is no folder or file of src/",
      "src/App.tsx: on no floor of floors.txt",
      "src/extra: on no floor of floors.txt",
    ]);
  });

  it("refuses a folder listed on two floors", () => {
    expect(() => readFloors("kit\nscreens kit\n")).toThrow("kit is on two floors");
  });
});
