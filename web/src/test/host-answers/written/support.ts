// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const created = {
  "id": "00000000-0000-4000-8000-000000000002",
  "no": "D-2"
} as const;

export const createdThread = {
  "ticket": {
    "id": "00000000-0000-4000-8000-000000000002",
    "no": "D-2",
    "kind": "sorun",
    "subject": "Search misses items",
    "status": "acik",
    "shareable": false,
    "openedAt": 1797163800000,
    "updatedAt": 1797163800000
  },
  "messages": [
    {
      "id": 1,
      "staff": false,
      "body": "Searching for pdf does not find the PDF skill.",
      "event": null,
      "at": 1797163800000
    }
  ],
  "topic": null
} as const;

export const fullDesk = {
  "tickets": [
    {
      "id": "00000000-0000-4000-8000-000000000001",
      "no": "D-1",
      "kind": "sorun",
      "subject": "Install stuck at download",
      "status": "acik",
      "unread": true,
      "updatedAt": 1797163200000
    },
    {
      "id": "00000000-0000-4000-8000-000000000002",
      "no": "D-2",
      "kind": "sorun",
      "subject": "Search misses items",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797163800000
    },
    {
      "id": "00000000-0000-4000-8000-000000000003",
      "no": "D-3",
      "kind": "hesap",
      "subject": "Credits not added",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164100000
    },
    {
      "id": "00000000-0000-4000-8000-000000000004",
      "no": "D-4",
      "kind": "oneri",
      "subject": "Idea: a dark dock",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164400000
    },
    {
      "id": "00000000-0000-4000-8000-000000000005",
      "no": "D-5",
      "kind": "sikayet",
      "subject": "Spam in a community",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164700000
    }
  ],
  "reports": [
    {
      "target": "yorum",
      "reason": "spam",
      "status": "kaldirildi",
      "at": 1797163200000
    }
  ]
} as const;

export const openRefused = {
  "code": "acik-sinir",
  "kind": "conflict"
} as const;

export const answeredThread = {
  "ticket": {
    "id": "00000000-0000-4000-8000-000000000001",
    "no": "D-1",
    "kind": "sorun",
    "subject": "Install stuck at download",
    "status": "acik",
    "shareable": false,
    "openedAt": 1797163200000,
    "updatedAt": 1797163200000
  },
  "messages": [
    {
      "id": 1,
      "staff": false,
      "body": "An install stayed at the download step for a minute, then went on.",
      "event": null,
      "at": 1797163200000
    },
    {
      "id": 2,
      "staff": true,
      "body": "Thanks for telling us: it was a slow mirror, fixed since.",
      "event": null,
      "at": 1797163200000
    }
  ],
  "topic": null
} as const;

export const resolvedThread = {
  "ticket": {
    "id": "00000000-0000-4000-8000-000000000001",
    "no": "D-1",
    "kind": "sorun",
    "subject": "Install stuck at download",
    "status": "cozuldu",
    "shareable": false,
    "openedAt": 1797163200000,
    "updatedAt": 1797166500000
  },
  "messages": [
    {
      "id": 1,
      "staff": false,
      "body": "An install stayed at the download step for a minute, then went on.",
      "event": null,
      "at": 1797163200000
    },
    {
      "id": 2,
      "staff": true,
      "body": "Thanks for telling us: it was a slow mirror, fixed since.",
      "event": null,
      "at": 1797163200000
    },
    {
      "id": 3,
      "staff": true,
      "body": "",
      "event": "cozuldu",
      "at": 1797166500000
    }
  ],
  "topic": null
} as const;

export const deskWithResolved = {
  "tickets": [
    {
      "id": "00000000-0000-4000-8000-000000000001",
      "no": "D-1",
      "kind": "sorun",
      "subject": "Install stuck at download",
      "status": "cozuldu",
      "unread": false,
      "updatedAt": 1797166500000
    },
    {
      "id": "00000000-0000-4000-8000-000000000002",
      "no": "D-2",
      "kind": "sorun",
      "subject": "Search misses items",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797163800000
    },
    {
      "id": "00000000-0000-4000-8000-000000000003",
      "no": "D-3",
      "kind": "hesap",
      "subject": "Credits not added",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164100000
    },
    {
      "id": "00000000-0000-4000-8000-000000000004",
      "no": "D-4",
      "kind": "oneri",
      "subject": "Idea: a dark dock",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164400000
    },
    {
      "id": "00000000-0000-4000-8000-000000000005",
      "no": "D-5",
      "kind": "sikayet",
      "subject": "Spam in a community",
      "status": "acik",
      "unread": false,
      "updatedAt": 1797164700000
    }
  ],
  "reports": [
    {
      "target": "yorum",
      "reason": "spam",
      "status": "kaldirildi",
      "at": 1797163200000
    }
  ]
} as const;

export const replied = null;

export const hiddenThread = {
  "ticket": {
    "id": "00000000-0000-4000-8000-000000000002",
    "no": "D-2",
    "kind": "sorun",
    "subject": "Search misses items",
    "status": "acik",
    "shareable": false,
    "openedAt": 1797163800000,
    "updatedAt": 1797163800000
  },
  "messages": [
    {
      "id": 1,
      "staff": false,
      "body": "[gizlendi]",
      "event": null,
      "at": 1797163800000
    }
  ],
  "topic": null
} as const;

export const missingThread = {
  "code": "bulunamadi",
  "kind": "notFound"
} as const;
