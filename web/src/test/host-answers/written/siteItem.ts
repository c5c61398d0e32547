// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const listed = {
  "id": "quv-live:1password",
  "name": "1password",
  "description": "Set up and use 1Password CLI (op). Use when installing the CLI, enabling desktop app integration, signing in (single or multi-account), or reading/injecting/running secrets via op.",
  "type": "skill",
  "author": "",
  "repo": "",
  "source": "https://quvskills.com/k/1password",
  "tags": [],
  "install": null,
  "featured": false,
  "license": null,
  "category": "kod",
  "stars": 2206,
  "stats": {
    "downloads": 387,
    "installs": 180,
    "uninstalls": 9,
    "liked": 18,
    "disliked": 1
  }
} as const;

export const resolved = {
  "id": "quv-live:1password",
  "name": "1password",
  "description": "Set up and use 1Password CLI (op). Use when installing the CLI, enabling desktop app integration, signing in (single or multi-account), or reading/injecting/running secrets via op.",
  "type": "skill",
  "author": "",
  "repo": "",
  "source": "https://clawhub.ai/steipete/skills/1password",
  "tags": [],
  "install": {
    "kind": "skill",
    "owner": "steipete",
    "provider": "clawhub",
    "slug": "1password"
  },
  "featured": false,
  "license": null,
  "category": "kod",
  "stars": 2206,
  "stats": {
    "downloads": 387,
    "installs": 180,
    "uninstalls": 9,
    "liked": 18,
    "disliked": 1
  }
} as const;

export const listedAgain = {
  "id": "quv-live:1password",
  "name": "1password",
  "description": "Set up and use 1Password CLI (op). Use when installing the CLI, enabling desktop app integration, signing in (single or multi-account), or reading/injecting/running secrets via op.",
  "type": "skill",
  "author": "",
  "repo": "",
  "source": "https://clawhub.ai/steipete/skills/1password",
  "tags": [],
  "install": {
    "kind": "skill",
    "owner": "steipete",
    "provider": "clawhub",
    "slug": "1password"
  },
  "featured": false,
  "license": null,
  "category": "kod",
  "stars": 2206,
  "stats": {
    "downloads": 387,
    "installs": 180,
    "uninstalls": 9,
    "liked": 18,
    "disliked": 1
  }
} as const;
