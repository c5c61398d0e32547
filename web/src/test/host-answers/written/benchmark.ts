// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const market = {
  "agents": [
    {
      "count": 10,
      "key": "claude",
      "name": "Claude Code",
      "race": 75.0
    },
    {
      "count": 10,
      "key": "codex",
      "name": "Codex",
      "race": 72.0
    },
    {
      "count": 10,
      "key": "gemini",
      "name": "Gemini CLI",
      "race": 64.2
    },
    {
      "count": 5,
      "key": "cursor",
      "name": "Cursor",
      "race": 64.0
    }
  ],
  "at": 1797163200,
  "board": [
    {
      "change": null,
      "href": "/k/algorithmic-art",
      "id": "algorithmic-art",
      "kind": "free",
      "power": 78,
      "scores": {
        "claude": 93,
        "codex": 81,
        "cursor": 72,
        "gemini": 66
      },
      "source": "saha",
      "title": "algorithmic-art"
    },
    {
      "change": 0.5,
      "href": "/k/brand-guidelines",
      "id": "brand-guidelines",
      "kind": "free",
      "power": 79,
      "scores": {
        "claude": 89,
        "codex": 79,
        "gemini": 68
      },
      "source": "saha",
      "title": "brand-guidelines"
    },
    {
      "change": 1.0,
      "href": "/k/canvas-design",
      "id": "canvas-design",
      "kind": "free",
      "power": 75,
      "scores": {
        "claude": 85,
        "codex": 77,
        "cursor": 68,
        "gemini": 70
      },
      "source": "saha",
      "title": "canvas-design"
    },
    {
      "change": 1.5,
      "href": "/k/claude-api",
      "id": "claude-api",
      "kind": "free",
      "power": 73,
      "scores": {
        "claude": 81,
        "codex": 75,
        "gemini": 63
      },
      "source": "saha",
      "title": "claude-api"
    },
    {
      "change": 2.0,
      "href": "/k/doc-coauthoring",
      "id": "doc-coauthoring",
      "kind": "free",
      "power": 70,
      "scores": {
        "claude": 77,
        "codex": 73,
        "cursor": 64,
        "gemini": 65
      },
      "source": "saha",
      "title": "doc-coauthoring"
    },
    {
      "change": 2.5,
      "href": "/k/docx",
      "id": "docx",
      "kind": "free",
      "power": 70,
      "scores": {
        "claude": 73,
        "codex": 71,
        "gemini": 67
      },
      "source": "tahmini",
      "title": "docx"
    },
    {
      "change": 3.0,
      "href": "/k/frontend-design",
      "id": "frontend-design",
      "kind": "free",
      "power": 65,
      "scores": {
        "claude": 69,
        "codex": 69,
        "cursor": 60,
        "gemini": 60
      },
      "source": "tahmini",
      "title": "frontend-design"
    },
    {
      "change": 3.5,
      "href": "/k/internal-comms",
      "id": "internal-comms",
      "kind": "free",
      "power": 65,
      "scores": {
        "claude": 65,
        "codex": 67,
        "gemini": 62
      },
      "source": "tahmini",
      "title": "internal-comms"
    },
    {
      "change": 4.0,
      "href": "/k/mcp-builder",
      "id": "mcp-builder",
      "kind": "free",
      "power": 62,
      "scores": {
        "claude": 61,
        "codex": 65,
        "cursor": 56,
        "gemini": 64
      },
      "source": "tahmini",
      "title": "mcp-builder"
    },
    {
      "change": 4.5,
      "href": "/k/pdf",
      "id": "pdf",
      "kind": "free",
      "power": 59,
      "scores": {
        "claude": 57,
        "codex": 63,
        "gemini": 57
      },
      "source": "tahmini",
      "title": "pdf"
    }
  ],
  "index": [
    {
      "day": "2026-11-13",
      "free": {
        "all": 63.8
      },
      "paid": {
        "all": 57.0
      }
    },
    {
      "day": "2026-11-14",
      "free": {
        "all": 64.0
      },
      "paid": {
        "all": 57.7
      }
    },
    {
      "day": "2026-11-15",
      "free": {
        "all": 64.2
      },
      "paid": {
        "all": 58.4
      }
    },
    {
      "day": "2026-11-16",
      "free": {
        "all": 64.4
      },
      "paid": {
        "all": 57.6
      }
    },
    {
      "day": "2026-11-17",
      "free": {
        "all": 64.6
      },
      "paid": {
        "all": 58.3
      }
    },
    {
      "day": "2026-11-18",
      "free": {
        "all": 64.8
      },
      "paid": {
        "all": 59.0
      }
    },
    {
      "day": "2026-11-19",
      "free": {
        "all": 65.0
      },
      "paid": {
        "all": 58.2
      }
    },
    {
      "day": "2026-11-20",
      "free": {
        "all": 65.2
      },
      "paid": {
        "all": 58.9
      }
    },
    {
      "day": "2026-11-21",
      "free": {
        "all": 65.4
      },
      "paid": {
        "all": 59.6
      }
    },
    {
      "day": "2026-11-22",
      "free": {
        "all": 65.6
      },
      "paid": {
        "all": 58.8
      }
    },
    {
      "day": "2026-11-23",
      "free": {
        "all": 65.8
      },
      "paid": {
        "all": 59.5
      }
    },
    {
      "day": "2026-11-24",
      "free": {
        "all": 66.0
      },
      "paid": {
        "all": 60.2
      }
    },
    {
      "day": "2026-11-25",
      "free": {
        "all": 66.2
      },
      "paid": {
        "all": 59.4
      }
    },
    {
      "day": "2026-11-26",
      "free": {
        "all": 66.4
      },
      "paid": {
        "all": 60.1
      }
    },
    {
      "day": "2026-11-27",
      "free": {
        "all": 66.6
      },
      "paid": {
        "all": 60.8
      }
    },
    {
      "day": "2026-11-28",
      "free": {
        "all": 66.8
      },
      "paid": {
        "all": 60.0
      }
    },
    {
      "day": "2026-11-29",
      "free": {
        "all": 67.0
      },
      "paid": {
        "all": 60.7
      }
    },
    {
      "day": "2026-11-30",
      "free": {
        "all": 67.2
      },
      "paid": {
        "all": 61.4
      }
    },
    {
      "day": "2026-12-01",
      "free": {
        "all": 67.4
      },
      "paid": {
        "all": 60.6
      }
    },
    {
      "day": "2026-12-02",
      "free": {
        "all": 67.6
      },
      "paid": {
        "all": 61.3
      }
    },
    {
      "day": "2026-12-03",
      "free": {
        "all": 67.8
      },
      "paid": {
        "all": 62.0
      }
    },
    {
      "day": "2026-12-04",
      "free": {
        "all": 68.0
      },
      "paid": {
        "all": 61.2
      }
    },
    {
      "day": "2026-12-05",
      "free": {
        "all": 68.2
      },
      "paid": {
        "all": 61.9
      }
    },
    {
      "day": "2026-12-06",
      "free": {
        "all": 68.4
      },
      "paid": {
        "all": 62.6
      }
    },
    {
      "day": "2026-12-07",
      "free": {
        "all": 68.6
      },
      "paid": {
        "all": 61.8
      }
    },
    {
      "day": "2026-12-08",
      "free": {
        "all": 68.8
      },
      "paid": {
        "all": 62.5
      }
    },
    {
      "day": "2026-12-09",
      "free": {
        "all": 69.0
      },
      "paid": {
        "all": 63.2
      }
    },
    {
      "day": "2026-12-10",
      "free": {
        "all": 69.2
      },
      "paid": {
        "all": 62.4
      }
    },
    {
      "day": "2026-12-11",
      "free": {
        "all": 69.4
      },
      "paid": {
        "all": 63.1
      }
    },
    {
      "day": "2026-12-12",
      "free": {
        "all": 69.6
      },
      "paid": {
        "all": 63.8
      }
    }
  ],
  "totals": {
    "community": 17,
    "free": 5927,
    "paid": 4,
    "quv": 3,
    "sales7": 9
  }
} as const;

export const board = {
  "updatedAt": 1797163200,
  "agents": [
    {
      "key": "claude",
      "name": "Claude Code"
    },
    {
      "key": "codex",
      "name": "Codex"
    },
    {
      "key": "gemini",
      "name": "Gemini CLI"
    },
    {
      "key": "cursor",
      "name": "Cursor"
    }
  ],
  "rows": [
    {
      "id": "algorithmic-art",
      "title": "algorithmic-art",
      "href": "/k/algorithmic-art",
      "kind": "free",
      "power": 78,
      "change": null,
      "scores": {
        "claude": 93,
        "codex": 81,
        "cursor": 72,
        "gemini": 66
      }
    },
    {
      "id": "brand-guidelines",
      "title": "brand-guidelines",
      "href": "/k/brand-guidelines",
      "kind": "free",
      "power": 79,
      "change": 0.5,
      "scores": {
        "claude": 89,
        "codex": 79,
        "gemini": 68
      }
    },
    {
      "id": "canvas-design",
      "title": "canvas-design",
      "href": "/k/canvas-design",
      "kind": "free",
      "power": 75,
      "change": 1.0,
      "scores": {
        "claude": 85,
        "codex": 77,
        "cursor": 68,
        "gemini": 70
      }
    },
    {
      "id": "claude-api",
      "title": "claude-api",
      "href": "/k/claude-api",
      "kind": "free",
      "power": 73,
      "change": 1.5,
      "scores": {
        "claude": 81,
        "codex": 75,
        "gemini": 63
      }
    },
    {
      "id": "doc-coauthoring",
      "title": "doc-coauthoring",
      "href": "/k/doc-coauthoring",
      "kind": "free",
      "power": 70,
      "change": 2.0,
      "scores": {
        "claude": 77,
        "codex": 73,
        "cursor": 64,
        "gemini": 65
      }
    },
    {
      "id": "docx",
      "title": "docx",
      "href": "/k/docx",
      "kind": "free",
      "power": 70,
      "change": 2.5,
      "scores": {
        "claude": 73,
        "codex": 71,
        "gemini": 67
      }
    },
    {
      "id": "frontend-design",
      "title": "frontend-design",
      "href": "/k/frontend-design",
      "kind": "free",
      "power": 65,
      "change": 3.0,
      "scores": {
        "claude": 69,
        "codex": 69,
        "cursor": 60,
        "gemini": 60
      }
    },
    {
      "id": "internal-comms",
      "title": "internal-comms",
      "href": "/k/internal-comms",
      "kind": "free",
      "power": 65,
      "change": 3.5,
      "scores": {
        "claude": 65,
        "codex": 67,
        "gemini": 62
      }
    },
    {
      "id": "mcp-builder",
      "title": "mcp-builder",
      "href": "/k/mcp-builder",
      "kind": "free",
      "power": 62,
      "change": 4.0,
      "scores": {
        "claude": 61,
        "codex": 65,
        "cursor": 56,
        "gemini": 64
      }
    },
    {
      "id": "pdf",
      "title": "pdf",
      "href": "/k/pdf",
      "kind": "free",
      "power": 59,
      "change": 4.5,
      "scores": {
        "claude": 57,
        "codex": 63,
        "gemini": 57
      }
    }
  ],
  "more": false
} as const;

export const cursorSearch = {
  "updatedAt": 1797163200,
  "agents": [
    {
      "key": "claude",
      "name": "Claude Code"
    },
    {
      "key": "codex",
      "name": "Codex"
    },
    {
      "key": "gemini",
      "name": "Gemini CLI"
    },
    {
      "key": "cursor",
      "name": "Cursor"
    }
  ],
  "rows": [
    {
      "id": "algorithmic-art",
      "title": "algorithmic-art",
      "href": "/k/algorithmic-art",
      "kind": "free",
      "power": 78,
      "change": null,
      "scores": {
        "claude": 93,
        "codex": 81,
        "cursor": 72,
        "gemini": 66
      }
    },
    {
      "id": "canvas-design",
      "title": "canvas-design",
      "href": "/k/canvas-design",
      "kind": "free",
      "power": 75,
      "change": 1.0,
      "scores": {
        "claude": 85,
        "codex": 77,
        "cursor": 68,
        "gemini": 70
      }
    },
    {
      "id": "doc-coauthoring",
      "title": "doc-coauthoring",
      "href": "/k/doc-coauthoring",
      "kind": "free",
      "power": 70,
      "change": 2.0,
      "scores": {
        "claude": 77,
        "codex": 73,
        "cursor": 64,
        "gemini": 65
      }
    },
    {
      "id": "frontend-design",
      "title": "frontend-design",
      "href": "/k/frontend-design",
      "kind": "free",
      "power": 65,
      "change": 3.0,
      "scores": {
        "claude": 69,
        "codex": 69,
        "cursor": 60,
        "gemini": 60
      }
    },
    {
      "id": "mcp-builder",
      "title": "mcp-builder",
      "href": "/k/mcp-builder",
      "kind": "free",
      "power": 62,
      "change": 4.0,
      "scores": {
        "claude": 61,
        "codex": 65,
        "cursor": 56,
        "gemini": 64
      }
    }
  ],
  "more": false
} as const;
