// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const agents = [
  {
    "id": "claude",
    "name": "Claude Code",
    "ready": true,
    "resume": true,
    "installed": true,
    "access": [
      "--permission-mode",
      "dontAsk",
      "--tools",
      "Read,Glob,Grep",
      "--allowedTools",
      "Read,Glob,Grep",
      "--disallowedTools",
      "mcp__*"
    ]
  },
  {
    "id": "codex",
    "name": "Codex",
    "ready": true,
    "resume": true,
    "installed": true,
    "access": [
      "--sandbox",
      "read-only"
    ]
  },
  {
    "id": "gemini",
    "name": "Gemini CLI",
    "ready": true,
    "resume": true,
    "installed": true,
    "access": [
      "--approval-mode",
      "plan",
      "--sandbox"
    ]
  },
  {
    "id": "cursor",
    "name": "Cursor Agent",
    "ready": true,
    "resume": true,
    "installed": true,
    "access": [
      "--mode",
      "ask"
    ]
  },
  {
    "id": "qwen",
    "name": "Qwen Code",
    "ready": true,
    "resume": true,
    "installed": true,
    "access": [
      "--approval-mode",
      "plan"
    ]
  },
  {
    "id": "droid",
    "name": "Droid",
    "ready": true,
    "resume": false,
    "installed": true,
    "access": []
  },
  {
    "id": "cline",
    "name": "Cline",
    "ready": true,
    "resume": false,
    "installed": true,
    "access": [
      "--plan",
      "--auto-approve",
      "false"
    ]
  },
  {
    "id": "opencode",
    "name": "OpenCode",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "antigravity",
    "name": "Antigravity",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "goose",
    "name": "Goose",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "amp",
    "name": "Amp",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "kimi",
    "name": "Kimi Code",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "copilot",
    "name": "GitHub Copilot",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "kiro",
    "name": "Kiro",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  },
  {
    "id": "augment",
    "name": "Augment",
    "ready": false,
    "resume": false,
    "installed": true,
    "access": null
  }
] as const;
