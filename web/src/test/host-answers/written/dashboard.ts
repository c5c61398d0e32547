// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const topicsBefore = [] as const;

export const commentsBefore = [] as const;

export const createdTopic = {
  "id": "00000000-0000-4000-a000-000000000001"
} as const;

export const createdComment = {
  "id": "c3"
} as const;

export const topics = [
  {
    "id": "00000000-0000-4000-a000-000000000002",
    "channel": "vitrin",
    "title": "My review setup for Claude Code",
    "body": "Asked from the desktop application.",
    "skill": null,
    "replies": 1,
    "votes": 0,
    "voted": false,
    "solved": null,
    "locked": false,
    "author": {
      "id": "u-ada-lovelace",
      "name": "Ada"
    },
    "mine": true,
    "at": "2026-12-13T12:10:00Z",
    "last": "2026-12-13T12:20:00Z"
  },
  {
    "id": "00000000-0000-4000-a000-000000000001",
    "channel": "yardim",
    "title": "How do I pin a skill to a commit?",
    "body": "Asked from the desktop application.",
    "skill": null,
    "replies": 2,
    "votes": 0,
    "voted": false,
    "solved": null,
    "locked": false,
    "author": {
      "id": "u-ada-lovelace",
      "name": "Ada"
    },
    "mine": true,
    "at": "2026-12-13T12:05:00Z",
    "last": "2026-12-13T12:25:00Z"
  }
] as const;

export const comments = [
  {
    "id": "c3",
    "place": {
      "kind": "topic",
      "id": "00000000-0000-4000-a000-000000000001"
    },
    "target": "konu:00000000-0000-4000-a000-000000000001",
    "parent": null,
    "kind": "Yorum",
    "text": "Found it: the pin is in the item's page.",
    "at": "2026-12-13T12:15:00Z",
    "author": "Ada",
    "product": null,
    "votes": 0,
    "voted": false
  },
  {
    "id": "c4",
    "place": {
      "kind": "topic",
      "id": "00000000-0000-4000-a000-000000000002"
    },
    "target": "konu:00000000-0000-4000-a000-000000000002",
    "parent": null,
    "kind": "Yorum",
    "text": "Screenshots are in the thread.",
    "at": "2026-12-13T12:20:00Z",
    "author": "Ada",
    "product": null,
    "votes": 0,
    "voted": false
  },
  {
    "id": "c5",
    "place": {
      "kind": "topic",
      "id": "00000000-0000-4000-a000-000000000001"
    },
    "target": "konu:00000000-0000-4000-a000-000000000001",
    "parent": null,
    "kind": "Yorum",
    "text": "Thanks, that worked for me too.",
    "at": "2026-12-13T12:25:00Z",
    "author": "Ada",
    "product": null,
    "votes": 0,
    "voted": false
  }
] as const;

export const products = {
  "submissions": [
    {
      "repo": "ada-lovelace/review-kit",
      "note": "Three review skills.",
      "agents": [
        "claude"
      ],
      "status": "review",
      "at": 1767225600
    }
  ],
  "products": [],
  "productsNeedVerification": false
} as const;

export const badges = [
  {
    "key": "ilk10",
    "at": 1794571200000,
    "community": {
      "slug": "claude-code",
      "name": "Claude Code users"
    }
  }
] as const;
