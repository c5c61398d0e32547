// Writes public/preview-catalog.json: the small catalog the browser preview answers from.
// Deterministic: the same script always writes the same file.
import { writeFileSync } from "node:fs";

const SKILL_REPOS = [
  ["quv-samples/writing-skills", "writing", ["release-notes", "changelog-keeper", "api-docs", "readme-polish", "commit-coach", "review-notes"]],
  ["quv-samples/data-skills", "data", ["csv-cleaner", "sql-explain", "chart-maker", "schema-diff", "json-shape", "log-digest"]],
];
const SKILL_TOPICS = ["testing", "frontend", "devops", "security", "docs", "data", "design", "review", "git", "python", "typescript", "go", "rust", "cloud", "mobile"];
const SKILL_VERBS = ["helper", "guide", "checker", "planner", "writer", "fixer", "runner", "lint", "audit", "kit", "coach", "scout"];
const MCP_KINDS = ["files", "search", "tickets", "calendar", "database", "browser", "notes", "metrics", "logs", "storage", "chat", "maps", "docs", "builds", "feeds", "secrets"];
const MCP_FORMS = ["server", "bridge", "gateway", "connector", "hub"];
const AUTHORS = ["acme-labs", "northwind", "blue-harbor", "paper-crane", "tidewater", "quartz-io", "oakridge", "lumen-works", "fieldnotes", "redwood-dev"];

let seed = 7;
const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
const hex = (n) => Array.from({ length: n }, () => "0123456789abcdef"[next() % 16]).join("");

const items = [];
for (const [repo, category, names] of SKILL_REPOS) {
  for (const name of names) {
    const author = repo.split("/")[0];
    items.push({
      id: `${repo.replace("/", "-")}-${name}`,
      name,
      description: `${name.replace(/-/g, " ")} skill from the ${repo.split("/")[1]} collection.`,
      type: "skill",
      author,
      repo,
      source: `https://github.com/${repo}/tree/main/skills/${name}`,
      tags: [category, "sample"],
      install: { kind: "skill", repo, revision: hex(40), directory: `skills/${name}` },
      featured: false,
      license: "MIT",
      category,
      stars: 120 + (next() % 900),
    });
  }
}
for (let i = 0; items.length < 180; i += 1) {
  const topic = SKILL_TOPICS[i % SKILL_TOPICS.length];
  const verb = SKILL_VERBS[Math.floor(i / SKILL_TOPICS.length) % SKILL_VERBS.length];
  const author = AUTHORS[i % AUTHORS.length];
  const name = `${topic}-${verb}`;
  const registry = i % 5 === 0;
  const repo = registry ? "" : `${author}/${topic}-skills`;
  items.push({
    id: `${author}-${name}`,
    name,
    description: `A ${verb} for ${topic} work: steps, checks and examples your agent follows.`,
    type: "skill",
    author,
    repo,
    source: registry ? `https://clawhub.ai/${author}/skills/${name}` : `https://github.com/${repo}/tree/main/${name}`,
    tags: [topic, verb],
    install: registry
      ? { kind: "skill", provider: "clawhub", owner: author, slug: name }
      : { kind: "skill", repo, revision: hex(40), directory: name },
    featured: false,
    license: i % 3 === 0 ? "Apache-2.0" : "MIT",
    category: topic,
    ...(registry ? {} : { stars: next() % 4000 }),
  });
}
for (let i = 0; i < 80; i += 1) {
  const kind = MCP_KINDS[i % MCP_KINDS.length];
  const form = MCP_FORMS[Math.floor(i / MCP_KINDS.length) % MCP_FORMS.length];
  const author = AUTHORS[(i + 3) % AUTHORS.length];
  const name = `${kind}-${form}`;
  const remote = i % 4 === 0;
  items.push({
    id: `${author}-mcp-${name}`,
    name,
    description: `MCP ${form} that gives agents access to ${kind}.`,
    type: "mcp",
    author,
    repo: `${author}/mcp-${name}`,
    source: `https://github.com/${author}/mcp-${name}`,
    tags: [kind, "mcp"],
    install: remote
      ? { kind: "mcp", config: { type: "http", url: `https://mcp.${author}.example/${kind}` } }
      : { kind: "mcp", config: { type: "stdio", command: i % 2 ? "npx" : "uvx", args: [`@${author}/mcp-${name}`] } },
    featured: false,
    license: "MIT",
    category: kind,
    stars: next() % 2500,
  });
}
for (const index of [0, 7, 190]) items[index].featured = true;

const catalog = { generatedAt: "2026-12-01T00:00:00Z", source: "preview", items };
writeFileSync(new URL("../public/preview-catalog.json", import.meta.url), JSON.stringify(catalog, null, 2) + "\n");
console.log(`preview catalog: ${items.length} items`);
