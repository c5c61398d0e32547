#!/usr/bin/env bash
# Builds everything in the test configuration and runs every test: the C++
# suites through CTest, then the front end's Vitest suites. Prints how long
# each phase took at the end, so a slower build or suite shows in every log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
jobs=$(nproc)

timings=()
# phase <name> <command>...: runs the command and records its duration.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "test: $name"
  "$@" || status=$?
  local note=""
  ((status == 0)) || note=" (failed with status $status)"
  timings+=("$(printf '%-22s %5d s%s' "$name" $((SECONDS - start)) "$note")")
  return "$status"
}
report_timings() {
  echo "test: time per phase"
  ((${#timings[@]} == 0)) || printf '  %s\n' "${timings[@]}"
  printf '  %-22s %5d s\n' "total" "$SECONDS"
}
trap report_timings EXIT

configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUV_WERROR=ON -DQUV_TEST_ENDPOINTS=ON >/dev/null
}
front_end_tests() { (cd "$root/web" && node scripts/check-import-cycles.mjs && npx tsc --noEmit && npx vitest run); }
browser_test() { (cd "$root/web" && npx vitest run --config vitest.e2e.config.ts); }

phase setup "$root/scripts/setup.sh"
# Layering checks: cheap, so they run before the build.
phase "C++ floors" python3 "$root/scripts/check_floors.py"
phase configure configure
phase "build ($jobs jobs)" cmake --build "$build" -j "$jobs"
phase "C++ tests" ctest --test-dir "$build" --output-on-failure -j "$jobs"
phase "front end tests" front_end_tests
phase "browser test" browser_test
