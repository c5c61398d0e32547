// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const me = {
  "user": {
    "id": "u-ada-lovelace",
    "name": "Ada",
    "email": "ada@example.com",
    "joined": 1779883200,
    "emailVerified": true,
    "locale": "en"
  },
  "config": {
    "plans": {
      "max": {
        "name": "Max",
        "credits": 800,
        "price": "$25",
        "rank": 3,
        "freeUnlocks": 4
      },
      "plus": {
        "name": "Plus",
        "credits": 100,
        "price": "$5",
        "rank": 1,
        "freeUnlocks": 0
      },
      "pro": {
        "name": "Pro",
        "credits": 300,
        "price": "$12",
        "rank": 2,
        "freeUnlocks": 0
      }
    },
    "packs": {
      "k100": {
        "credits": 100,
        "price": "$6"
      },
      "k300": {
        "credits": 300,
        "price": "$15"
      },
      "k700": {
        "credits": 700,
        "price": "$30"
      }
    },
    "payoutPerCredit": 0.05,
    "commissionRate": 0.2,
    "minPayoutCredits": 500,
    "freeViews": 3
  },
  "oauth": {
    "google": false,
    "github": true,
    "whop": false
  },
  "country": "TR",
  "official": {
    "id": "c-quv",
    "slug": "quv",
    "name": "QUV skills",
    "about": "News, picks and help from the QUV team.",
    "avatar": null,
    "cover": null,
    "members": 4
  },
  "admin": false,
  "credits": {
    "plan": "plus",
    "monthly": 100,
    "wallet": 25,
    "freeLeft": 3,
    "total": 125,
    "subscription": null
  },
  "whop": {
    "connected": false,
    "username": null,
    "name": null
  },
  "shelf": [],
  "owned": [],
  "bundles": []
} as const;

export const credits = {
  "plan": "plus",
  "monthly": 100,
  "wallet": 25,
  "freeLeft": 3,
  "total": 125,
  "subscription": null
} as const;

export const registered = {
  "user": {
    "id": "u-member-1",
    "name": "Bo",
    "email": "bo@example.com",
    "joined": 1797163200,
    "emailVerified": false,
    "locale": "en"
  },
  "config": {
    "plans": {
      "max": {
        "name": "Max",
        "credits": 800,
        "price": "$25",
        "rank": 3,
        "freeUnlocks": 4
      },
      "plus": {
        "name": "Plus",
        "credits": 100,
        "price": "$5",
        "rank": 1,
        "freeUnlocks": 0
      },
      "pro": {
        "name": "Pro",
        "credits": 300,
        "price": "$12",
        "rank": 2,
        "freeUnlocks": 0
      }
    },
    "packs": {
      "k100": {
        "credits": 100,
        "price": "$6"
      },
      "k300": {
        "credits": 300,
        "price": "$15"
      },
      "k700": {
        "credits": 700,
        "price": "$30"
      }
    },
    "payoutPerCredit": 0.05,
    "commissionRate": 0.2,
    "minPayoutCredits": 500,
    "freeViews": 3
  },
  "oauth": {
    "google": false,
    "github": true,
    "whop": false
  },
  "country": "TR",
  "official": {
    "id": "c-quv",
    "slug": "quv",
    "name": "QUV skills",
    "about": "News, picks and help from the QUV team.",
    "avatar": null,
    "cover": null,
    "members": 4
  },
  "admin": false,
  "credits": {
    "plan": null,
    "monthly": null,
    "wallet": 0,
    "freeLeft": 3,
    "total": 0,
    "subscription": null
  },
  "whop": {
    "connected": false,
    "username": null,
    "name": null
  },
  "shelf": [],
  "owned": [],
  "bundles": []
} as const;

export const registeredCredits = {
  "plan": null,
  "monthly": null,
  "wallet": 0,
  "freeLeft": 3,
  "total": 0,
  "subscription": null
} as const;
