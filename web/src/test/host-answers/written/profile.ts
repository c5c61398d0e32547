// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const ownProfile = {
  "id": "u-ada-lovelace",
  "name": "Ada",
  "handle": "ada",
  "since": null,
  "motto": "Trying every agent there is.",
  "bio": "",
  "links": [],
  "agents": [
    "claude",
    "codex"
  ],
  "avatar": null,
  "cover": null,
  "mate": null,
  "chosenMate": false,
  "open": true,
  "publisher": false,
  "verified": false,
  "staff": false,
  "me": true,
  "feats": [],
  "products": [],
  "repos": [],
  "picks": [],
  "activity": null,
  "communities": [
    {
      "id": "c-claude-code",
      "slug": "claude-code",
      "name": "Claude Code users",
      "avatar": null,
      "role": "uye"
    }
  ],
  "connections": 0,
  "rel": null,
  "can": null
} as const;

export const savedProfile = {
  "id": "u-ada-lovelace",
  "name": "Ada",
  "handle": "ada",
  "since": null,
  "motto": "Trying every agent there is.",
  "bio": "I write skills for document work.",
  "links": [
    "https://example.com/ada"
  ],
  "agents": [
    "claude",
    "codex"
  ],
  "avatar": null,
  "cover": null,
  "mate": "claude",
  "chosenMate": false,
  "open": true,
  "publisher": false,
  "verified": false,
  "staff": false,
  "me": true,
  "feats": [],
  "products": [],
  "repos": [],
  "picks": [],
  "activity": null,
  "communities": [
    {
      "id": "c-claude-code",
      "slug": "claude-code",
      "name": "Claude Code users",
      "avatar": null,
      "role": "uye"
    }
  ],
  "connections": 0,
  "rel": null,
  "can": null
} as const;

export const otherProfile = {
  "id": "u-bea-kaya",
  "name": "Bea Kaya",
  "handle": "bea",
  "since": null,
  "motto": "Ships skills for code review.",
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
      "id": "c-claude-code",
      "slug": "claude-code",
      "name": "Claude Code users",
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
    "state": "on",
    "mine": null
  },
  "can": {
    "connect": true,
    "message": true
  }
} as const;

export const shelf = [
  {
    "id": "account-research-2",
    "localId": "quv-live:account-research-2",
    "at": 1767225600,
    "title": "account-research",
    "description": "Research a company or person and get actionable sales intel. Works standalone with web search, supercharged when you connect enrichment tools or your CRM. Trigger with \"research [company]\", \"look up [person]\", \"intel on [prospect]\", \"who is [name] at [company]\", or \"tell me about [company]\".",
    "kind": "skill",
    "category": "veri",
    "repo": "anthropics/knowledge-work-plugins",
    "stars": 1414,
    "agents": [],
    "stats": {
      "downloads": 1366,
      "installs": 673,
      "uninstalls": 33,
      "liked": 67,
      "disliked": 2
    }
  },
  {
    "id": "call-prep-2",
    "localId": "quv-live:call-prep-2",
    "at": 1767225600,
    "title": "call-prep",
    "description": "Prepare for a sales call with account context, attendee research, and suggested agenda. Works standalone with user input and web research, supercharged when you connect your CRM, email, chat, or transcripts. Trigger with \"prep me for my call with [company]\", \"I'm meeting with [company] prep me\", \"call prep [company]\", or \"get me ready for [meeting]\".",
    "kind": "skill",
    "category": "eticaret",
    "repo": "anthropics/knowledge-work-plugins",
    "stars": 1122,
    "agents": [],
    "stats": {
      "downloads": 1738,
      "installs": 847,
      "uninstalls": 42,
      "liked": 84,
      "disliked": 0
    }
  }
] as const;

export const pinned = null;

export const profileWithPick = {
  "id": "u-ada-lovelace",
  "name": "Ada",
  "handle": "ada",
  "since": null,
  "motto": "Trying every agent there is.",
  "bio": "I write skills for document work.",
  "links": [
    "https://example.com/ada"
  ],
  "agents": [
    "claude",
    "codex"
  ],
  "avatar": null,
  "cover": null,
  "mate": "claude",
  "chosenMate": false,
  "open": true,
  "publisher": false,
  "verified": false,
  "staff": false,
  "me": true,
  "feats": [],
  "products": [],
  "repos": [],
  "picks": [
    {
      "skill": "account-research-2",
      "localId": "quv-live:account-research-2",
      "title": "account-research",
      "kind": "skill",
      "description": "Research a company or person and get actionable sales intel. Works standalone with web search, supercharged when you connect enrichment tools or your CRM. Trigger with \"research [company]\", \"look up [person]\", \"intel on [prospect]\", \"who is [name] at [company]\", or \"tell me about [company]\".",
      "stars": 1414,
      "price": null,
      "agents": []
    }
  ],
  "activity": null,
  "communities": [
    {
      "id": "c-claude-code",
      "slug": "claude-code",
      "name": "Claude Code users",
      "avatar": null,
      "role": "uye"
    }
  ],
  "connections": 0,
  "rel": null,
  "can": null
} as const;

export const settings = {
  "profile_public": 1,
  "discoverable": 1,
  "allow_connect": 2,
  "allow_message": 2,
  "show_activity": 15,
  "notify_app": 127,
  "notify_mail": 0,
  "mail_news": 0,
  "verified": true,
  "publisher": false
} as const;

export const settingsClosed = {
  "profile_public": 0,
  "discoverable": 1,
  "allow_connect": 2,
  "allow_message": 2,
  "show_activity": 15,
  "notify_app": 127,
  "notify_mail": 0,
  "mail_news": 0,
  "verified": true,
  "publisher": false
} as const;

export const closedProfile = {
  "id": "u-ada-lovelace",
  "name": "Ada",
  "handle": "ada",
  "since": null,
  "motto": "Trying every agent there is.",
  "bio": "I write skills for document work.",
  "links": [
    "https://example.com/ada"
  ],
  "agents": [
    "claude",
    "codex"
  ],
  "avatar": null,
  "cover": null,
  "mate": "claude",
  "chosenMate": false,
  "open": false,
  "publisher": false,
  "verified": false,
  "staff": false,
  "me": true,
  "feats": [],
  "products": [],
  "repos": [],
  "picks": [
    {
      "skill": "account-research-2",
      "localId": "quv-live:account-research-2",
      "title": "account-research",
      "kind": "skill",
      "description": "Research a company or person and get actionable sales intel. Works standalone with web search, supercharged when you connect enrichment tools or your CRM. Trigger with \"research [company]\", \"look up [person]\", \"intel on [prospect]\", \"who is [name] at [company]\", or \"tell me about [company]\".",
      "stars": 1414,
      "price": null,
      "agents": []
    }
  ],
  "activity": null,
  "communities": [
    {
      "id": "c-claude-code",
      "slug": "claude-code",
      "name": "Claude Code users",
      "avatar": null,
      "role": "uye"
    }
  ],
  "connections": 0,
  "rel": null,
  "can": null
} as const;
