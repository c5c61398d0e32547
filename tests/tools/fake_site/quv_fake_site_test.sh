#!/usr/bin/env bash
# The stand-in a person runs: it prints its address, CA, account and the line
# that starts the application; the application's commands sign in with them
# and find the site answering as the real one does: the account's id follows
# the site's rules, a wrong password is the wrong-credentials refusal, public
# listings need no session, a shelf add shows in the next listing, a new
# account shares nothing of another, the live catalog ranks items that have
# their GitHub sources. Ctrl-C (SIGINT) stops
# it cleanly.
set -euo pipefail
fake=$1
runner=$2
home=$(mktemp -d)
source "$(dirname "$0")/start_fake_site.sh"
start_fake_site
cat "$home/site.out"
url=$QUV_SITE_URL
ca=$QUV_CA_FILE
email=$(sed -n 's/^email: *//p' "$home/site.out")
password=$(sed -n 's/^password: *//p' "$home/site.out")
[ -f "$ca" ]
[ "${#password}" -ge 15 ]
line=$(grep ' build/test/app/quv-skills$' "$home/site.out")
for name in QUV_SITE_URL QUV_GITHUB_API_URL QUV_GITHUB_WEB_URL QUV_GITHUB_ARCHIVE_URL QUV_SKILLS_REGISTRY_URL \
  QUV_MCP_REGISTRY_URL QUV_CA_FILE QUV_UPDATE_PUBLIC_KEY; do
  echo "$line" | grep -q " $name=[^ ]" || { echo "the start line does not set $name" >&2; exit 1; }
done
echo "$line" | grep -q "QUV_SITE_URL=$url "
# Every variable of the line, as the application gets them.
eval "export $(echo "$line" | sed 's/ build\/test\/app\/quv-skills$//')"

out=$("$runner" site_login "{\"email\": \"$email\", \"password\": \"$password\"}" site_me '{}' \
  site_shelf_add '{"skill": "quv-live:pdf"}' site_shelf '{}')
echo "$out"
echo "$out" | sed -n 1p | grep -q '^{"command":"site_login","ok":{"user":{"id":"u-ada-lovelace","name":"Ada","email":"ada@example.com"'
echo "$out" | sed -n 1p | grep -q '"emailVerified":true'
echo "$out" | sed -n 2p | grep -q '"oauth":{"google":false,"github":true'
echo "$out" | sed -n 2p | grep -q '"plans":{'
echo "$out" | sed -n 3p | grep -q '^{"command":"site_shelf_add","ok":'
echo "$out" | sed -n 4p | grep -q '"localId":"quv-live:pdf"'

if "$runner" site_login "{\"email\": \"$email\", \"password\": \"not-$password\"}" > "$home/wrong.out"; then
  echo "a wrong password must be refused" >&2
  exit 1
fi
cat "$home/wrong.out"
grep -q '^{"command":"site_login","error":{"kind":"wrongCredentials"' "$home/wrong.out"

# Signed out: the discussions and their replies, and the live catalog.
out=$("$runner" read_community '{"query": {"page": 1}}' \
  read_community_comments '{"topic": "7b0c0001-5e1a-4c2d-9f3b-0a1b2c3d4e5f"}' \
  query_catalog '{"query": {"search": "algorithmic"}}' \
  query_catalog '{"query": {"search": "1password"}}' \
  resolve_catalog_item '{"id": "quv-live:1password"}' \
  source_read '{"id": "quv-live:1password", "section": "external", "path": "", "revision": "", "page": 1, "refresh": false}')
echo "$out"
echo "$out" | sed -n 1p | grep -q 'How do I point an MCP server at a local database?'
echo "$out" | sed -n 2p | grep -q 'Thanks, this helped.'
echo "$out" | sed -n 3p | grep -q '"origin":"live"'
echo "$out" | sed -n 3p | grep -q '"id":"skill:anthropics/skills:skills/algorithmic-art/SKILL.md"'
# A compiled-in item of the skills registry is listed, so searching finds it,
# and its page on the site resolves to the registry's install recipe.
echo "$out" | sed -n 4p | grep -q '"id":"quv-live:1password"'
echo "$out" | sed -n 5p | grep -q '"provider":"clawhub"'
# Its registry entry, read through the recipe's page, is that skill's own:
# the catalog's summary and its SKILL.md.
echo "$out" | sed -n 6p | grep -q '"title":"1password","summary":"Set up and use 1Password CLI (op).'
echo "$out" | sed -n 6p | grep -q '"readme":"---\\nname: 1password\\n'
echo "$out" | sed -n 6p | grep -q '"owner":"steipete"'

# An item's folder lists each file with its own size, the size its page
# opens with.
skill='skill:anthropics/skills:skills/algorithmic-art/SKILL.md'
out=$("$runner" source_read "{\"id\": \"$skill\", \"section\": \"overview\", \"path\": \"\", \"revision\": \"\", \"page\": 1, \"refresh\": false}")
revision=$(echo "$out" | sed -n 's/.*"revision":"\([0-9a-f]\{40\}\)".*/\1/p')
[ -n "$revision" ]
read_source() {
  "$runner" source_read "{\"id\": \"$skill\", \"section\": \"$1\", \"path\": \"$2\", \"revision\": \"$revision\", \"page\": 1, \"refresh\": false}"
}
listing=$(read_source files skills/algorithmic-art)
opened=$(read_source file skills/algorithmic-art/SKILL.md)
echo "$listing"
listed_size=$(echo "$listing" | grep -o '"name":"SKILL.md","path":"[^"]*","type":"file","size":[0-9]*' | sed 's/.*"size"://')
opened_size=$(echo "$opened" | grep -o '"size":[0-9]*' | sed 's/.*://')
[ -n "$listed_size" ] && [ "$listed_size" = "$opened_size" ] && [ "$listed_size" -gt 100 ] || {
  echo "SKILL.md is listed as $listed_size bytes but opens as $opened_size" >&2
  exit 1
}
reference="# $(echo "$opened" | sed -n 's/.*"text":"---\\nname: \([^\\]*\)\\n.*/\1/p') reference\n\nUsage notes.\n"
echo "$listing" | grep -q "\"name\":\"reference.md\",\"path\":\"[^\"]*\",\"type\":\"file\",\"size\":$(printf "$reference" | wc -c),"

# The finder suggests the catalog items that hold a phrase, which the
# application knows and installs from their recipe.
mkdir -p "$home/project"
out=$("$runner" find_lookup "{\"needs\": [{\"q\": \"algorithmic\", \"type\": \"skill\"}], \"agent\": null, \"folder\": \"$home/project\"}")
echo "$out"
echo "$out" | grep -q '"status":"ok"'
echo "$out" | grep -q "\"item\":{\"id\":\"$skill\""
echo "$out" | grep -q '"install":{[^}]*"kind":"skill"'

# The market: the account's plan and the site's plans and packs; the account
# starts the month with all of its plan's credits, the figure the plan's card
# names; an unlock spends its price, this month's plan credits first, once; an
# unlock the balance cannot pay is refused; a paid checkout page, reached
# through the printed proxy as the checkout window reaches it, adds its pack's
# credits to the account it names.
out=$("$runner" site_login "{\"email\": \"$email\", \"password\": \"$password\"}" site_me '{}' \
  site_bundle_unlock '{"id": "docs-kit"}' site_credits '{}' site_bundle_unlock '{"id": "docs-kit"}' \
  site_bundle_unlock '{"id": "review-pack"}' site_product_unlock '{"id": "diff-review"}' site_credits '{}' || true)
echo "$out"
echo "$out" | sed -n 2p | grep -q '"credits":{"plan":"plus","monthly":100,"wallet":25,'
echo "$out" | sed -n 2p | grep -q '"plus":{"name":"Plus","credits":100,'
for plan in plus pro max k100 k300 k700; do
  echo "$out" | sed -n 2p | grep -q "\"$plan\":{" || { echo "the site sells $plan" >&2; exit 1; }
done
echo "$out" | sed -n 3p | grep -qx '{"command":"site_bundle_unlock","ok":{"status":"acildi","cost":40,"free":false}}'
echo "$out" | sed -n 4p | grep -q '"monthly":60,"wallet":25,.*"total":85'
echo "$out" | sed -n 5p | grep -qx '{"command":"site_bundle_unlock","error":{"code":"sahip","kind":"conflict"}}'
echo "$out" | sed -n 6p | grep -qx '{"command":"site_bundle_unlock","ok":{"status":"acildi","cost":60,"free":false}}'
echo "$out" | sed -n 7p | grep -q '"kind":"paymentRequired"'
echo "$out" | sed -n 8p | grep -q '"monthly":0,"wallet":25,.*"total":25'
proxy=$(echo "$line" | sed -n 's/.* https_proxy=\([^ ]*\) .*/\1/p')
# The fake's certificate names loopback only; the window lets its CA through
# for any host, curl is told to.
curl -fsS -k --proxy "$proxy" -o /dev/null "https://sandbox.whop.com/checkout/k100?hesap=u-ada-lovelace"
out=$("$runner" site_login "{\"email\": \"$email\", \"password\": \"$password\"}" site_credits '{}')
echo "$out" | sed -n 2p | grep -q '"wallet":125,.*"total":125'

# A new account is an account of its own: its own id, no plan, no credits,
# an empty shelf, nothing unlocked, no notification; what it adds to its
# shelf stays its own.
out=$("$runner" site_register '{"name": "Bo", "email": "bo@example.com", "password": "a long and uncommon passphrase", "locale": "en"}' \
  site_credits '{}' site_shelf '{}' site_bundle '{"id": "docs-kit", "page": 1}' site_shelf_add '{"skill": "quv-live:slides"}' \
  site_notifications '{}')
echo "$out"
echo "$out" | sed -n 1p | grep -q '"user":{"id":"u-member-1","name":"Bo","email":"bo@example.com"'
echo "$out" | sed -n 1p | grep -q '"emailVerified":false'
echo "$out" | sed -n 2p | grep -qx '{"command":"site_credits","ok":{"plan":null,"monthly":null,"wallet":0,"freeLeft":3,"total":0,"subscription":null}}'
echo "$out" | sed -n 3p | grep -qx '{"command":"site_shelf","ok":\[\]}'
echo "$out" | sed -n 4p | grep -q '"owned":false'
echo "$out" | sed -n 6p | grep -q '"unread":0,"dm":0,"communities":0,"items":\[\]'
out=$("$runner" site_login "{\"email\": \"$email\", \"password\": \"$password\"}" site_shelf '{}' site_credits '{}')
echo "$out"
echo "$out" | sed -n 2p | grep -q '"localId":"quv-live:pdf"'
if echo "$out" | sed -n 2p | grep -q 'slides'; then
  echo "another account's shelf must not show on this one" >&2
  exit 1
fi
echo "$out" | sed -n 3p | grep -q '"wallet":125,.*"total":125'

# What a signed-in person makes is theirs and stamped now: a new topic is
# named by a UUID that its replies' listing accepts, and counts its reply;
# the own lists hold only the account's topics and comments; the general
# comment listing holds comments on skills, not a topic's replies; a first
# message is an open conversation for its sender; a ticket is dated today.
topic=00000000-0000-4000-a000-000000000001
today=$(date -u +%Y-%m-%d)
login="{\"email\": \"$email\", \"password\": \"$password\"}"
out=$("$runner" site_login "$login" \
  site_topic_create '{"topic": {"channel": "yardim", "title": "Where do hooks live?", "body": "Looking for the folder hooks go in.", "skill": null}}' \
  site_comment_create "{\"comment\": {\"target\": \"konu:$topic\", \"text\": \"In the hooks folder.\", \"kind\": \"Yorum\", \"parent\": null}}" \
  read_community_comments "{\"topic\": \"$topic\"}" \
  site_my_topics '{}' \
  site_my_comments '{}' \
  read_community_comments '{"topic": null}' \
  site_messages_send '{"to": "u-cem-arslan", "text": "Hello Cem, a question about your servers."}' \
  site_messages_thread '{"id": 2, "after": null, "before": null}' \
  site_support_desk '{}' \
  site_community_topic_create '{"id": "claude-code", "title": "Hooks before a commit", "body": "Which hooks run before you commit?"}' \
  site_manage_insights '{"id": "claude-code", "days": 7}')
echo "$out"
echo "$out" | sed -n 2p | grep -q "^{\"command\":\"site_topic_create\",\"ok\":{\"id\":\"$topic\"}}$"
echo "$out" | sed -n 4p | grep -q '"text":"In the hooks folder."'
echo "$out" | sed -n 4p | grep -q "\"at\":\"$today"
mine=$(echo "$out" | sed -n 5p)
echo "$mine" | grep -q "\"id\":\"$topic\""
echo "$mine" | grep -q '"replies":1'
echo "$mine" | grep -q "\"at\":\"$today"
if echo "$mine" | grep -q 'How do I point'; then
  echo "another person's topic must not be listed as the account's own" >&2
  exit 1
fi
echo "$out" | sed -n 6p | grep -q '"text":"In the hooks folder."'
if echo "$out" | sed -n 6p | grep -q 'Thanks, this helped.'; then
  echo "another person's comment must not be listed as the account's own" >&2
  exit 1
fi
echo "$out" | sed -n 7p | grep -q 'Worked first time with Claude Code.'
if echo "$out" | sed -n 7p | grep -q 'konu:'; then
  echo "a topic's reply must not be listed as a skill comment" >&2
  exit 1
fi
echo "$out" | sed -n 9p | grep -q '"state":"acik"'
echo "$out" | sed -n 9p | grep -q '"mine":true'
echo "$out" | sed -n 9p | grep -q "\"at\":\"$today"
updated=$(echo "$out" | sed -n 10p | sed -n 's/.*"updatedAt":\([0-9]*\).*/\1/p')
[ -n "$updated" ] && [ "$updated" -ge $(($(date +%s) - 86400)) ] || { echo "the ticket must be dated now, not $updated" >&2; exit 1; }
# A community's insights count the week's topics and chat: the topic just
# posted and the chat the stand-in stamped when it started, at the least.
echo "$out" | sed -n 11p | grep -q '"ok":{"id":'
insights=$(echo "$out" | sed -n 12p)
echo "$insights" | grep -Eq '"totals":\{[^}]*"topics":[1-9][^}]*"messages":2'
echo "$insights" | grep -q '"members":3'

kill -INT "$site_pid"
wait "$site_pid"
site_pid=
