#!/usr/bin/env bash
# Runs a command under an X server of its own. The server takes the first free
# display itself (-displayfd), so several window tests can start at once;
# `xvfb-run -a` picks its display before starting the server and two runs
# started together can pick the same one.
set -euo pipefail

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$display_file"' EXIT

for _ in $(seq 100); do
  [[ -s "$display_file" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "under_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$display_file" ]] || { echo "under_xvfb: Xvfb gave no display within 10 s" >&2; exit 1; }

DISPLAY=":$(head -n1 "$display_file")" "$@"
