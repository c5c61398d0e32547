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
# Window tests drive a real window under Xvfb and can lose a race for time on
# a machine the rest of the suite keeps busy. Those that fail run once more,
# one at a time, with their output; any other failure, or a window test that
# fails again alone, fails the run. The suites of the order of keys and clicks
# never get a second try: they read what the window decided, or make the page
# slow on purpose, so that a fault shows whatever the machine's load, and an
# order fault that shows only now and then must fail the run. Nor does the
# suite of clicks on the dock's tabs right after a view change: a click the
# page loses there is a fault whatever the load, and it shows only now and then.
order_suites='test_e2e_host\.(Keys[A-Za-z]*OnBusyMachine|HeldInputOnBusyMachine|TabClicksOnBusyMachine)$'
cpp_tests() {
  ctest --test-dir "$build" --output-on-failure -j "$jobs" && return 0
  local failed="$build/Testing/Temporary/LastTestsFailed.log"
  [[ -s $failed ]] || return 1
  if grep -vq ':test_e2e_host\.' "$failed"; then return 1; fi
  if grep -Eq ":$order_suites" "$failed"; then return 1; fi
  echo "test: the failed window tests once more, one at a time:"
  cat "$failed"
  ctest --test-dir "$build" --output-on-failure --rerun-failed -j 1
}
browser_test() { (cd "$root/web" && npx vitest run --config vitest.e2e.config.ts); }

phase setup "$root/scripts/setup.sh"
# Layering checks: cheap, so they run before the build.
phase "C++ floors" python3 "$root/scripts/check_floors.py"
phase "web floors" node "$root/web/scripts/check-floors.mjs"
phase configure configure
phase "build ($jobs jobs)" cmake --build "$build" -j "$jobs"
phase "C++ tests" cpp_tests
phase "front end tests" front_end_tests
phase "browser test" browser_test
