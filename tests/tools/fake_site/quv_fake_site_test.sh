#!/usr/bin/env bash
# The stand-in a person runs: it prints its address, CA, account and the line
# that starts the application; the application's commands sign in with them
# and find the site answering as the real one does: the account's id follows
# the site's rules, a wrong password is the wrong-credentials refusal, public
# listings need no session, a shelf add shows in the next listing, the live
# catalog ranks items that have their GitHub sources. Ctrl-C (SIGINT) stops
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
  resolve_catalog_item '{"id": "quv-live:1password"}')
echo "$out"
echo "$out" | sed -n 1p | grep -q 'How do I point an MCP server at a local database?'
echo "$out" | sed -n 2p | grep -q 'Thanks, this helped.'
echo "$out" | sed -n 3p | grep -q '"origin":"live"'
echo "$out" | sed -n 3p | grep -q '"id":"skill:anthropics/skills:skills/algorithmic-art/SKILL.md"'
# A compiled-in item of the skills registry is listed, so searching finds it,
# and its page on the site resolves to the registry's install recipe.
echo "$out" | sed -n 4p | grep -q '"id":"quv-live:1password"'
echo "$out" | sed -n 5p | grep -q '"provider":"clawhub"'

kill -INT "$site_pid"
wait "$site_pid"
site_pid=
