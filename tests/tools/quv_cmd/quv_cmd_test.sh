#!/usr/bin/env bash
# The runner against a temporary home: the start removes what a killed write
# of its own left and nothing of the user's, the workspace loads, a query
# pages the compiled-in catalog with the staff picks first, an unknown command
# fails the run.
set -euo pipefail
runner=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
# No site: the live catalog fails at once and the query answers offline.
export QUV_SITE_URL=https://127.0.0.1:9

state=$XDG_DATA_HOME/com.quvskills.desktop
mkdir -p "$state/backups" "$state/disabled/my-skill"
echo cut > "$state/backups/.tmpAb12Cd"
echo mine > "$state/disabled/my-skill/.tmpconfig"

out=$("$runner" overview '{}' query_catalog '{"query": {"kind": "skill", "pageSize": 3}}' \
  save_preferences '{"preferences": {"theme": "dark"}}' get_item '{"id": "quv-pick:superpowers"}')
echo "$out"
[ "$(echo "$out" | wc -l)" -eq 4 ]
echo "$out" | sed -n 1p | grep -q '^{"command":"overview","ok":{"total":'
echo "$out" | sed -n 2p | grep -q '"origin":"offline"'
echo "$out" | sed -n 2p | grep -q '"items":\[{"id":"quv-pick:anthropic-skills",'
echo "$out" | sed -n 3p | grep -q '^{"command":"save_preferences","ok":{"theme":"dark"'
echo "$out" | sed -n 4p | grep -q '^{"command":"get_item","ok":{"id":"quv-pick:superpowers",'
grep -q '"theme": "dark"' "$state/state.json"
[ ! -e "$state/backups/.tmpAb12Cd" ]
[ "$(cat "$state/disabled/my-skill/.tmpconfig")" = mine ]

if "$runner" no_such_command '{}' > "$home/unknown.out"; then
  echo "an unknown command must fail the run" >&2
  exit 1
fi
grep -qx '{"command":"no_such_command","error":"Command no_such_command not found"}' "$home/unknown.out"
