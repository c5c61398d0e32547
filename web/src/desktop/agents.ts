/** Agents the install manager can write to, by id. */
export const AGENT_NAMES: Record<string, string> = {
  codex: "Codex",
  claude: "Claude Code",
  omp: "Oh My Pi",
  cursor: "Cursor",
  opencode: "OpenCode",
  antigravity: "Antigravity",
  gemini: "Gemini CLI",
};

export function agentName(id: string): string {
  return AGENT_NAMES[id] ?? id;
}

export type AgentGroup = "terminal" | "editor" | "cloud";

/**
 * Every coding agent a skill can be written for, in the order the pickers and profiles list them.
 * Wider than the install agents: most of these have a figure and a name but no install support.
 */
export const KNOWN_AGENTS: readonly { id: string; name: string; group: AgentGroup }[] = [
  { id: "claude", name: "Claude Code", group: "terminal" },
  { id: "codex", name: "Codex", group: "terminal" },
  { id: "opencode", name: "OpenCode", group: "terminal" },
  { id: "grok", name: "Grok", group: "terminal" },
  { id: "openclaw", name: "OpenClaw", group: "terminal" },
  { id: "antigravity", name: "Antigravity", group: "editor" },
  { id: "kimi", name: "Kimi Code", group: "terminal" },
  { id: "qwen", name: "Qwen Code", group: "terminal" },
  { id: "gemini", name: "Gemini CLI", group: "terminal" },
  { id: "pi", name: "Pi", group: "terminal" },
  { id: "aider", name: "Aider", group: "terminal" },
  { id: "goose", name: "Goose", group: "terminal" },
  { id: "amp", name: "Amp", group: "terminal" },
  { id: "droid", name: "Factory Droid", group: "terminal" },
  { id: "vibe", name: "Mistral Vibe", group: "terminal" },
  { id: "crush", name: "Crush", group: "terminal" },
  { id: "hermes", name: "Hermes Agent", group: "terminal" },
  { id: "codebuff", name: "Codebuff", group: "terminal" },
  { id: "plandex", name: "Plandex", group: "terminal" },
  { id: "rovo", name: "Rovo Dev", group: "terminal" },
  { id: "qoder", name: "Qoder", group: "terminal" },
  { id: "trae", name: "TRAE", group: "terminal" },
  { id: "minimax", name: "MiniMax Code", group: "terminal" },
  { id: "mimo", name: "MiMo Code", group: "terminal" },
  { id: "cursor", name: "Cursor", group: "editor" },
  { id: "copilot", name: "GitHub Copilot", group: "editor" },
  { id: "kiro", name: "Kiro", group: "editor" },
  { id: "cline", name: "Cline", group: "editor" },
  { id: "kilo", name: "Kilo Code", group: "editor" },
  { id: "junie", name: "Junie", group: "editor" },
  { id: "augment", name: "Augment Code", group: "editor" },
  { id: "zed", name: "Zed", group: "editor" },
  { id: "codebuddy", name: "CodeBuddy", group: "editor" },
  { id: "blackbox", name: "BLACKBOX AI", group: "editor" },
  { id: "codegpt", name: "CodeGPT", group: "editor" },
  { id: "devin", name: "Devin", group: "cloud" },
  { id: "openhands", name: "OpenHands", group: "cloud" },
  { id: "swe-agent", name: "SWE-agent", group: "cloud" },
  { id: "mini-swe-agent", name: "mini-SWE-agent", group: "cloud" },
  { id: "jules", name: "Jules", group: "cloud" },
  { id: "replit", name: "Replit Agent", group: "cloud" },
  { id: "open-swe", name: "Open SWE", group: "cloud" },
  { id: "gitlab-duo", name: "GitLab Duo", group: "cloud" },
];

export const KNOWN_AGENT_IDS: readonly string[] = KNOWN_AGENTS.map((agent) => agent.id);

export const AGENT_GROUP_LABELS: Record<AgentGroup, { en: string; tr: string }> = {
  terminal: { en: "Terminal", tr: "Terminal" },
  editor: { en: "Editor", tr: "Editör" },
  cloud: { en: "Cloud", tr: "Bulut" },
};

/** The name of any known agent id; an unknown id shows as itself. */
export function knownAgentName(id: string): string {
  return KNOWN_AGENTS.find((agent) => agent.id === id)?.name ?? id;
}
