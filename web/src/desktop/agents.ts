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
