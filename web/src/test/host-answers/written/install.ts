// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const agents = [
  {
    "id": "claude",
    "name": "Claude Code",
    "command": "claude",
    "root": "/home/ada/.claude",
    "skills": "/home/ada/.claude/skills",
    "config": "/home/ada/.claude.json",
    "format": "json",
    "detected": true,
    "evidence": "Yapılandırma bulundu",
    "binary": null,
    "skillCount": 0
  },
  {
    "id": "cursor",
    "name": "Cursor",
    "command": "cursor",
    "root": "/home/ada/.cursor",
    "skills": "/home/ada/.cursor/skills",
    "config": "/home/ada/.cursor/mcp.json",
    "format": "cursor",
    "detected": true,
    "evidence": "Yapılandırma bulundu",
    "binary": null,
    "skillCount": 0
  }
] as const;

export const agentHealth = [
  {
    "id": "claude",
    "name": "Claude Code",
    "detected": true,
    "evidence": "Yapılandırma bulundu",
    "binary": null,
    "root": "/home/ada/.claude",
    "skillsDir": "/home/ada/.claude/skills",
    "skillsDirExists": false,
    "skillsDirWritable": true,
    "skillCount": 0,
    "config": "/home/ada/.claude.json",
    "configStatus": "missing",
    "configError": null,
    "mcpServers": 0,
    "records": [],
    "reportSkill": "missing",
    "ok": true
  },
  {
    "id": "cursor",
    "name": "Cursor",
    "detected": true,
    "evidence": "Yapılandırma bulundu",
    "binary": null,
    "root": "/home/ada/.cursor",
    "skillsDir": "/home/ada/.cursor/skills",
    "skillsDirExists": false,
    "skillsDirWritable": true,
    "skillCount": 0,
    "config": "/home/ada/.cursor/mcp.json",
    "configStatus": "invalid",
    "configError": "JSON: comments are not allowed at line 2 column 3",
    "mcpServers": 0,
    "records": [],
    "reportSkill": "missing",
    "ok": false
  }
] as const;

export const server = {
  "id": "mcp:com.dotprompts/dotprompts",
  "name": ".prompts",
  "description": ".prompts, the home to all your AI prompts, everywhere you need them.",
  "type": "mcp",
  "author": "dotprompts.com",
  "repo": "",
  "source": "https://registry.modelcontextprotocol.io/v0.1/servers/com.dotprompts%2Fdotprompts/versions/latest",
  "tags": [
    "remote"
  ],
  "install": {
    "config": {
      "type": "http",
      "url": "https://dotprompts.com/mcp"
    },
    "kind": "mcp"
  },
  "featured": false,
  "license": null,
  "category": "ajan"
} as const;

export const unreadableInstall = "/home/ada/.cursor/mcp.json ayar dosyası okunamıyor (JSON: comments are not allowed at line 2 column 3). Dosyayı düzeltip tekrar dene." as const;

export const unheardInstalls = [
  {
    "ticket": "6f0c2a1e-8d4b-4e57-9b1a-3c5d7e9f1a20",
    "answer": {
      "ok": false,
      "error": "/home/ada/.cursor/mcp.json ayar dosyası okunamıyor (JSON: comments are not allowed at line 2 column 3). Dosyayı düzeltip tekrar dene."
    }
  },
  {
    "ticket": "b3e1d9c7-2a4f-4b6e-8c0d-5f7a9b1c3e42",
    "answer": {
      "ok": true,
      "value": {
        "id": "2f1c8e4a-5b7d-4c1e-9a3f-6d8b0e2c4a11",
        "itemId": "mcp:com.dotprompts/dotprompts",
        "agentId": "claude",
        "name": ".prompts",
        "type": "mcp",
        "at": "2026-12-13T12:00:00.000000Z",
        "path": "/home/ada/.claude.json",
        "hash": null,
        "revision": null,
        "key": "quv-e83e31978cc996d9",
        "config": {
          "type": "http",
          "url": "https://dotprompts.com/mcp"
        },
        "createdMap": true
      }
    }
  },
  {
    "ticket": "0d9e8f7a-6b5c-4d3e-a2f1-0e9d8c7b6a53"
  }
] as const;
