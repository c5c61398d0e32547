#!/usr/bin/env bash
# Builds the application in its release configuration and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/app"
echo "run: building $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUV_BUILD_TESTS=OFF -DQUV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "run: starting QUV skills"
exec "$build/app/quv-skills" "$@"
