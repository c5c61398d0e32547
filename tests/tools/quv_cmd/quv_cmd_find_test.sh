#!/usr/bin/env bash
# The finder end to end against the fake site: the scan of a compose project
# names its services, the lookup leaves out the server the project has
# already, and a suggested site item can be opened afterwards.
set -euo pipefail
runner=$1
fake=$2
fixtures=$3
home=$(mktemp -d)
source "$(dirname "$0")/../fake_site/start_fake_site.sh"
start_fake_site

project=$home/shop
cp -r "$fixtures/compose" "$project"
printf '{"mcpServers": {"Postgres": {"command": "pg"}}}\n' > "$project/.mcp.json"

out=$("$runner" find_inspect "{\"folder\": \"$project\", \"agent\": null, \"resume\": false, \"useSkill\": false}" \
  find_lookup "{\"needs\": [{\"q\": \"postgres\", \"type\": \"mcp\"}, [\"redis\", \"cache\", \"mcp\"]], \"agent\": null, \"folder\": \"$project\"}" \
  get_item '{"id": "mcp:io.github.timescale/pg-aiguide"}' \
  find_pick_folder '{}')
echo "$out"
echo "$out" | sed -n 1p | grep -q '^{"command":"find_inspect","ok":{"needs":\[{"q":"postgres","type":"mcp"},{"q":"redis","type":"mcp"},{"q":"mongodb","type":"mcp"},{"q":"nextjs","type":"skill"},{"q":"react","type":"skill"}\],"notice":"scan"}}$'
lookup=$(echo "$out" | sed -n 2p)
echo "$lookup" | grep -q '"status":"ok"'
echo "$lookup" | grep -q '{"q":"redis","type":"mcp","count":1,"partial":false,"why":"cache"}'
echo "$lookup" | grep -q '"slug":"pg-aiguide"'
if echo "$lookup" | grep -q '"slug":"postgres"'; then
  echo "the project's own postgres server must be left out" >&2
  exit 1
fi
echo "$out" | sed -n 3p | grep -q '^{"command":"get_item","ok":{"id":"mcp:io.github.timescale/pg-aiguide","name":"pg-aiguide"'
echo "$out" | sed -n 4p | grep -qx '{"command":"find_pick_folder","ok":null}'

if "$runner" find_inspect '{"folder": "shop", "agent": null, "resume": false, "useSkill": false}' > "$home/relative.out"; then
  echo "a relative folder must fail" >&2
  exit 1
fi
grep -qx '{"command":"find_inspect","error":"project"}' "$home/relative.out"

# The fake agent CLIs: claude is ready with its read-only arguments, runs
# with the finder skill, answers its needs and leaves no skill behind; a
# user's own skill stays; kimi cannot be driven and the scan answers.
export PATH=$fixtures/../../fakes/agents:$PATH
inspect_claude="{\"folder\": \"$project\", \"agent\": \"claude\", \"resume\": false, \"useSkill\": true}"
out=$("$runner" find_agents '{}' find_inspect "$inspect_claude" \
  find_inspect "{\"folder\": \"$project\", \"agent\": \"kimi\", \"resume\": false, \"useSkill\": false}")
echo "$out"
echo "$out" | sed -n 1p | grep -q '{"id":"claude","name":"Claude Code","ready":true,"resume":true,"installed":true,"access":\["--permission-mode","dontAsk","--tools","Read,Glob,Grep","--allowedTools","Read,Glob,Grep","--disallowedTools","mcp__\*"\]}'
echo "$out" | sed -n 2p | grep -qx '{"command":"find_inspect","ok":{"needs":\[{"q":"postgres","why":"stores the orders","type":"mcp"},{"q":"stripe payments","type":"any"}\],"notice":"agent"}}'
[ ! -e "$project/.claude" ]
echo "$out" | sed -n 3p | grep -q '"notice":"missing"}}$'
echo "$out" | sed -n 3p | grep -q '"needs":\[{"q":"postgres","type":"mcp"}'

mkdir -p "$project/.claude/skills/quv-find"
printf 'my own finder\n' > "$project/.claude/skills/quv-find/SKILL.md"
"$runner" find_inspect "$inspect_claude" | grep -q '"notice":"agent"'
[ "$(cat "$project/.claude/skills/quv-find/SKILL.md")" = "my own finder" ]
