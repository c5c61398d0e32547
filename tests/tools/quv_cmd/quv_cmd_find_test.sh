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
  get_item '{"id": "quv-live:pg-admin"}' \
  find_pick_folder '{}')
echo "$out"
echo "$out" | sed -n 1p | grep -q '^{"command":"find_inspect","ok":{"needs":\[{"q":"postgres","type":"mcp"},{"q":"redis","type":"mcp"},{"q":"mongodb","type":"mcp"},{"q":"nextjs","type":"skill"},{"q":"react","type":"skill"}\],"notice":"scan"}}$'
lookup=$(echo "$out" | sed -n 2p)
echo "$lookup" | grep -q '"status":"ok"'
echo "$lookup" | grep -q '{"q":"redis","type":"mcp","count":1,"partial":false,"why":"cache"}'
echo "$lookup" | grep -q '"slug":"pg-admin"'
if echo "$lookup" | grep -q '"slug":"postgres"'; then
  echo "the project's own postgres server must be left out" >&2
  exit 1
fi
echo "$out" | sed -n 3p | grep -q '^{"command":"get_item","ok":{"id":"quv-live:pg-admin","name":"PG admin"'
echo "$out" | sed -n 4p | grep -qx '{"command":"find_pick_folder","ok":null}'

if "$runner" find_inspect '{"folder": "shop", "agent": null, "resume": false, "useSkill": false}' > "$home/relative.out"; then
  echo "a relative folder must fail" >&2
  exit 1
fi
grep -qx '{"command":"find_inspect","error":"project"}' "$home/relative.out"
