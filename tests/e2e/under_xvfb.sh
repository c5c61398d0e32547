#!/usr/bin/env bash
# Runs a command under an X server of its own. The server takes the first free
# display itself (-displayfd), so several window tests can start at once;
# `xvfb-run -a` picks its display before starting the server and two runs
# started together can pick the same one. QUV_XVFB_SCREEN sets the screen's
# size and depth (1280x1024x24 unless given). The server never resets: a test
# that closes its last window and starts another would otherwise meet a server
# in the middle of its reset, which refuses the new start's display.
set -euo pipefail

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${QUV_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$display_file"' EXIT

for _ in $(seq 100); do
  [[ -s "$display_file" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "under_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$display_file" ]] || { echo "under_xvfb: Xvfb gave no display within 10 s" >&2; exit 1; }

DISPLAY=":$(head -n1 "$display_file")" "$@"
