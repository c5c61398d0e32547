// Fails when files of src/ import each other in a loop (directly or through others).
// Reads every relative import, re-export and dynamic import() of src/, builds the file graph and
// reports each strongly connected component of more than one file, with one loop through it.
// A loop usually means a shared type or helper lives in the file that composes its users; the fix
// is to move it to a small module below them.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const SOURCE_EXTENSIONS = [".ts", ".tsx"];
export const SPECIFIER_PATTERNS = [
  /\bfrom\s*["'](\.{1,2}\/[^"']*)["']/g,
  /\bimport\s*["'](\.{1,2}\/[^"']*)["']/g,
  /\bimport\(\s*["'](\.{1,2}\/[^"']*)["']\s*\)/g,
];

export function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return SOURCE_EXTENSIONS.some((extension) => entry.name.endsWith(extension)) ? [path] : [];
  });
}

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// Resolves a relative specifier the way the bundler does: the path itself, with an added
// extension, or the folder's index file. Returns undefined for assets and anything outside src/.
export function resolveSpecifier(fromFile, specifier) {
  const base = resolve(dirname(fromFile), specifier);
  const candidates = [
    base,
    ...SOURCE_EXTENSIONS.map((extension) => base + extension),
    ...SOURCE_EXTENSIONS.map((extension) => join(base, "index" + extension)),
  ];
  return candidates.find((path) => SOURCE_EXTENSIONS.some((extension) => path.endsWith(extension)) && isFile(path));
}

export function importGraph(files) {
  const known = new Set(files);
  const graph = new Map();
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const targets = new Set();
    for (const pattern of SPECIFIER_PATTERNS) {
      for (const match of text.matchAll(pattern)) {
        const target = resolveSpecifier(file, match[1]);
        if (target && known.has(target)) targets.add(target);
      }
    }
    graph.set(file, [...targets]);
  }
  return graph;
}

// Tarjan's algorithm, iterative so that a deep import chain cannot overflow the stack.
export function stronglyConnected(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const onStack = new Set();
  const stack = [];
  const components = [];
  for (const root of graph.keys()) {
    if (index.has(root)) continue;
    const work = [[root, 0]];
    index.set(root, counter);
    low.set(root, counter++);
    stack.push(root);
    onStack.add(root);
    while (work.length > 0) {
      const frame = work[work.length - 1];
      const [node, position] = frame;
      const edges = graph.get(node) ?? [];
      if (position < edges.length) {
        frame[1]++;
        const next = edges[position];
        if (!index.has(next)) {
          index.set(next, counter);
          low.set(next, counter++);
          stack.push(next);
          onStack.add(next);
          work.push([next, 0]);
        } else if (onStack.has(next)) {
          low.set(node, Math.min(low.get(node), index.get(next)));
        }
        continue;
      }
      work.pop();
      if (work.length > 0) {
        const parent = work[work.length - 1][0];
        low.set(parent, Math.min(low.get(parent), low.get(node)));
      }
      if (low.get(node) === index.get(node)) {
        const component = [];
        let member;
        do {
          member = stack.pop();
          onStack.delete(member);
          component.push(member);
        } while (member !== node);
        components.push(component);
      }
    }
  }
  return components;
}

// The shortest loop from the component's first file back to itself, for a readable report.
function loopThrough(graph, component) {
  const members = new Set(component);
  const start = [...component].sort()[0];
  const previous = new Map();
  const queue = [start];
  while (queue.length > 0) {
    const node = queue.shift();
    for (const next of graph.get(node) ?? []) {
      if (!members.has(next)) continue;
      if (next === start) {
        const path = [start];
        for (let at = node; at !== start; at = previous.get(at)) path.unshift(at);
        path.unshift(start);
        return path;
      }
      if (!previous.has(next)) {
        previous.set(next, node);
        queue.push(next);
      }
    }
  }
  return [start, start];
}

export function importCycles(graph) {
  return stronglyConnected(graph)
    .filter((component) => component.length > 1 || (graph.get(component[0]) ?? []).includes(component[0]))
    .map((component) => ({ files: [...component].sort(), loop: loopThrough(graph, component) }));
}

function main() {
  const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "src");
  const graph = importGraph(sourceFiles(root));
  const cycles = importCycles(graph);
  if (cycles.length === 0) {
    console.log(`import cycles: none among ${graph.size} files of src/`);
    return;
  }
  const name = (path) => relative(root, path);
  for (const cycle of cycles) {
    console.error(`import cycle among ${cycle.files.length} files: ${cycle.files.map(name).join(", ")}`);
    console.error(`  for example ${cycle.loop.map(name).join(" -> ")}`);
  }
  console.error(`import cycles: ${cycles.length} found; move what the files share to a module below them`);
  process.exitCode = 1;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
