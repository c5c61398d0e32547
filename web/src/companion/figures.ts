/** The figures the companion can be, with their display names. */
export const FIGURE_IDS_FOR_COMPANION = ["claude", "codex", "opencode", "antigravity"];

export const FIGURE_NAMES: Record<string, string> = {
  claude: "Claude",
  codex: "Codex",
  opencode: "OpenCode",
  antigravity: "Antigravity",
};

/** Figures that keep their own image when facing left and get a mirrored pose instead. */
export const KEEP_IMAGE = new Set(["codex", "kimi", "mimo", "zed", "qoder", "pi", "junie"]);
