// Fails when a file of src/ imports a folder that is not on a floor below its own, as
// src/floors.txt orders them, or when a folder or root file of src/ stands on no floor.
// Test code (`*.test.ts(x)`, the `test` folder and `test-setup.ts`) may import anything and needs
// no floor, as the C++ tests may include anything; nothing else may import it.
// Prints each fault as file:line, so it is one click away.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { resolveSpecifier, sourceFiles, SPECIFIER_PATTERNS } from "./check-import-cycles.mjs";

const TEST_UNITS = new Set(["test", "test-setup.ts"]);

/** Reads the floors, bottom up: one floor a line, its folders separated by spaces, `#` starts a comment. */
export function readFloors(text) {
  const floors = new Map();
  text.split("\n").forEach((line, number) => {
    for (const unit of line.split("#", 1)[0].split(/\s+/).filter(Boolean)) {
      if (floors.has(unit)) throw new Error(`floors.txt: ${unit} is on two floors`);
      floors.set(unit, number);
    }
  });
  return floors;
}

/** The folder a file of the root belongs to, or the file's own name for a file at the root. */
function unitOf(root, file) {
  return relative(root, file).split(sep)[0];
}

function isTestCode(root, file) {
  return /\.test\.tsx?$/.test(file) || TEST_UNITS.has(unitOf(root, file));
}

function importsOf(file) {
  const text = readFileSync(file, "utf8");
  return SPECIFIER_PATTERNS.flatMap((pattern) =>
    [...text.matchAll(pattern)].map((match) => ({
      target: resolveSpecifier(file, match[1]),
      line: text.slice(0, match.index).split("\n").length,
    })),
  );
}

/** Answers every fault of the tree at `root` against the floors, as readable lines. */
export function floorFaults(root, floors) {
  const faults = [];
  const units = readdirSync(root)
    .filter((name) => !name.startsWith(".") && name !== "floors.txt" && !/\.(css|md)$/.test(name))
    .filter((name) => !isTestCode(root, join(root, name)))
    .sort();
  for (const unit of floors.keys()) {
    if (!units.includes(unit)) faults.push(`floors.txt: ${unit} is no folder or file of src/`);
  }
  for (const unit of units) {
    if (!floors.has(unit)) faults.push(`src/${unit}: on no floor of floors.txt`);
  }
  for (const file of sourceFiles(root).sort()) {
    if (isTestCode(root, file)) continue;
    const unit = unitOf(root, file);
    if (!floors.has(unit)) continue;
    for (const { target, line } of importsOf(file)) {
      if (!target || relative(root, target).startsWith("..")) continue;
      const used = unitOf(root, target);
      if (used === unit) continue;
      if (!floors.has(used) || floors.get(used) >= floors.get(unit)) {
        faults.push(`src/${relative(root, file)}:${line}: ${unit} imports ${used}, which is not on a floor below it`);
      }
    }
  }
  return faults;
}

function main() {
  const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "src");
  const floors = readFloors(readFileSync(resolve(root, "floors.txt"), "utf8"));
  const faults = floorFaults(root, floors);
  for (const fault of faults) console.error(fault);
  if (faults.length > 0) {
    console.error(`floors: ${faults.length} fault(s) against src/floors.txt`);
    process.exitCode = 1;
    return;
  }
  console.log(`floors: ${floors.size} folders and files of src/ keep to their floors`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
