#!/usr/bin/env bash
# Builds everything in the test configuration and runs every test: the C++
# suites through CTest, then the front end's Vitest suites.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/test"
jobs=$(nproc)
echo "test: configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUV_WERROR=ON -DQUV_TEST_ENDPOINTS=ON >/dev/null
echo "test: building with $jobs jobs"
cmake --build "$build" -j "$jobs"
echo "test: running the C++ tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "test: running the front end tests"
(cd "$root/web" && npx tsc --noEmit && npx vitest run)
echo "test: running the front end in a headless browser"
(cd "$root/web" && npx vitest run --config vitest.e2e.config.ts)
