// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const strangerProfile = {
  "id": "u-cem-arslan",
  "name": "Cem Arslan",
  "handle": "cem",
  "since": null,
  "motto": "MCP servers for data teams.",
  "bio": "",
  "links": [],
  "agents": [],
  "avatar": null,
  "cover": null,
  "mate": null,
  "chosenMate": false,
  "open": true,
  "publisher": true,
  "verified": true,
  "staff": false,
  "me": false,
  "feats": [],
  "products": [],
  "repos": [],
  "picks": [],
  "activity": null,
  "communities": [
    {
      "id": "c-mcp-builders",
      "slug": "mcp-builders",
      "name": "MCP builders",
      "avatar": null,
      "role": "sahip"
    },
    {
      "id": "c-quv",
      "slug": "quv",
      "name": "QUV skills",
      "avatar": null,
      "role": "uye"
    }
  ],
  "connections": 2,
  "rel": {
    "state": "none",
    "mine": null
  },
  "can": {
    "connect": true,
    "message": true
  }
} as const;

export const firstMessage = {
  "conversation": 2,
  "message": {
    "id": 3,
    "mine": true,
    "text": "Hello Cem, your MCP servers look great.",
    "at": "2026-12-13T12:00:00Z"
  }
} as const;

export const inboxWithRequest = {
  "items": [
    {
      "id": 1,
      "with": {
        "id": "u-bea-kaya",
        "name": "Bea Kaya",
        "handle": "bea",
        "mate": null,
        "staff": false
      },
      "unread": 1,
      "last": {
        "text": "It does: install it into both, the steps are in its README.",
        "at": "2026-12-13T12:00:00Z",
        "mine": false
      }
    },
    {
      "id": 2,
      "with": {
        "id": "u-cem-arslan",
        "name": "Cem Arslan",
        "handle": "cem",
        "mate": null,
        "staff": false
      },
      "unread": 0,
      "last": {
        "text": "Hello Cem, your MCP servers look great.",
        "at": "2026-12-13T12:00:00Z",
        "mine": true
      }
    }
  ],
  "next": null,
  "unread": 1,
  "requests": 0
} as const;

export const waitingThread = {
  "with": {
    "id": "u-cem-arslan",
    "name": "Cem Arslan",
    "handle": "cem",
    "mate": null,
    "staff": false
  },
  "state": "acik",
  "items": [
    {
      "id": 3,
      "mine": true,
      "text": "Hello Cem, your MCP servers look great.",
      "at": "2026-12-13T12:00:00Z"
    }
  ],
  "more": false
} as const;

export const secondRefused = {
  "code": "istek-bekliyor",
  "kind": "forbidden"
} as const;

export const answeredPoll = {
  "with": {
    "id": "u-cem-arslan",
    "name": "Cem Arslan",
    "handle": "cem",
    "mate": null,
    "staff": false
  },
  "state": "acik",
  "items": [
    {
      "id": 4,
      "mine": false,
      "text": "Thanks Ada! Happy to help.",
      "at": "2026-12-13T12:00:00Z"
    }
  ],
  "more": false
} as const;

export const replyAfterAnswer = {
  "conversation": 2,
  "message": {
    "id": 5,
    "mine": true,
    "text": "Are you there?",
    "at": "2026-12-13T12:00:00Z"
  }
} as const;
