#!/usr/bin/env bash
# Processes that start and end at once must never die on the way out. When
# these commands answer, the work start-up began is still running (the
# search index, the report skill's adoption with the login shell's probe,
# the measurement loop), so the exit has to end it before the program's
# statics go. Each row runs the runner many times, a few at a time, each in a
# fresh home, and counts the runs that ended by a signal (an abort, a crash)
# or with another status than the row's own. Every home collects reports for
# a detected agent, so the adoption writes a report skill copy while the
# process ends: afterwards the copy is whole or absent, and no temporary
# file is left behind.
set -euo pipefail
runner=$1
runs=${QUV_EXIT_TEST_RUNS:-24}
parallel=4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No site: whatever asks it fails at once.
export QUV_SITE_URL=http://127.0.0.1:9
export runner work

# row name, the status its runs end with
rows=(
  "none 0"
  "overview 0"
  "query 0"
  "mcp_install 0"
  "update_check 1"
)

run_row() {
  case $1 in
    none) "$runner" ;;
    overview) "$runner" overview '{}' ;;
    query) "$runner" query_catalog '{"query": {"kind": "skill", "search": "pdf", "pageSize": 3}}' ;;
    mcp_install) "$runner" overview '{}' \
      install_item '{"id": "mcp:io.github.github/github-mcp-server", "agentId": "claude"}' ;;
    update_check) "$runner" app_update_check '{}' ;;
  esac
}

# One run in a home of its own; prints the row and how the run ended.
run_once() {
  local row=$1 home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/.claude" "$home/.local/share/com.quvskills.desktop"
  printf '{}\n' > "$home/.claude.json"
  printf '{"collect": true}\n' > "$home/.local/share/com.quvskills.desktop/settings.json"
  local status=0
  HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    run_row "$row" > "$home/out" 2> "$home/err" || status=$?
  local copy=$home/.claude/skills/quv-report/SKILL.md
  if [ -e "$copy" ] && ! grep -q 'installed by QUV skills' "$copy"; then
    echo "$row partial-copy"
  elif [ -n "$(find "$home" -name '.tmp*' -print -quit)" ]; then
    echo "$row temporary-file-left"
  elif [ "$status" -gt 128 ]; then
    echo "$row signal-$((status - 128))"
  else
    echo "$row status-$status"
  fi
  rm -rf "$home"
}
export -f run_row run_once

for row in "${rows[@]}"; do
  for _ in $(seq "$runs"); do echo "${row% *}"; done
done | xargs -P "$parallel" -I{} bash -c 'run_once {}' > "$work/results"

failed=0
for row in "${rows[@]}"; do
  name=${row% *}
  expected=status-${row#* }
  total=$(grep -c "^$name " "$work/results" || true)
  good=$(grep -c "^$name $expected\$" "$work/results" || true)
  signals=$(grep -c "^$name signal-" "$work/results" || true)
  echo "$name: $good of $total runs ended with $expected, $signals by a signal"
  grep "^$name " "$work/results" | grep -v " $expected\$" | sort | uniq -c || true
  if [ "$total" -ne "$runs" ] || [ "$good" -ne "$runs" ]; then failed=1; fi
done
exit "$failed"
